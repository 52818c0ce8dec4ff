/*
 * Builds the picture as one string, in layout coordinates that the viewBox scales to pixels.
 * UvLayoutSvg first measures the corners to fix the view, then appends elements in painting order:
 * white ground, texture copies, outline of the unit square, faces before, faces after. SVG paints
 * later elements over earlier ones, so that order decides what stays visible. WriteFaces draws
 * both sets of faces, and its arguments alone make them look different.
 */
#include "uv_layout_svg.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

// The picture's size in pixels along its wider side.
static const int kPixels = 720;

// Polygons come first and dots in a second pass, so that no face's fill covers a neighbour's dots.
// A `dot` of 0 leaves the dots out.
static void WriteFaces(std::string* svg, const std::vector<LayoutFace>& faces, const char* colour, double stroke,
                       double fillOpacity, bool dashed, double dot) {
    char text[256];
    for (const LayoutFace& face : faces) {
        if (face.corners.empty()) {
            continue;
        }
        *svg += "<polygon points=\"";
        for (const LayoutCorner& c : face.corners) {
            snprintf(text, sizeof text, "%.7g,%.7g ", c.u, c.v);
            *svg += text;
        }
        snprintf(text, sizeof text, "\" fill=\"%s\" fill-opacity=\"%g\" stroke=\"%s\" stroke-width=\"%.4g\"", colour,
                 fillOpacity, colour, stroke);
        *svg += text;
        if (dashed) {
            // Dashes are measured in stroke widths, so the pattern keeps its look at any view
            // size.
            snprintf(text, sizeof text, " stroke-dasharray=\"%.4g %.4g\"", 3 * stroke, 2 * stroke);
            *svg += text;
        }
        *svg += "/>\n";
    }
    for (const LayoutFace& face : faces) {
        // `selected` may be shorter than `corners`; corners without a flag count as not selected.
        for (size_t j = 0; j < face.corners.size() && j < face.selected.size(); ++j) {
            if (face.selected[j] && dot > 0) {
                snprintf(text, sizeof text, "<circle cx=\"%.7g\" cy=\"%.7g\" r=\"%.4g\" fill=\"%s\"/>\n",
                         face.corners[j].u, face.corners[j].v, dot, colour);
                *svg += text;
            }
        }
    }
}

std::string UvLayoutSvg(const UvLayout& layout) {
    double low[2] = {0, 0}, high[2] = {1, 1};  // always show the unit square
    for (const std::vector<LayoutFace>* faces : {&layout.before, &layout.after}) {
        for (const LayoutFace& face : *faces) {
            for (const LayoutCorner& c : face.corners) {
                // One infinite corner would stretch the view without limit, so such corners do not
                // count towards it.
                if (isfinite(c.u) && isfinite(c.v)) {
                    low[0] = std::min(low[0], (double)c.u), high[0] = std::max(high[0], (double)c.u);
                    low[1] = std::min(low[1], (double)c.v), high[1] = std::max(high[1], (double)c.v);
                }
            }
        }
    }
    // The box starts as the unit square, so extent is at least 1 and the division by width below
    // has no zero case. For u from 0 to 2 and v from 0 to 1, extent is 2, margin 0.08, the view
    // 2.16 by 1.16 and the picture 720 by 387 pixels.
    double extent = std::max(high[0] - low[0], high[1] - low[1]);
    double margin = 0.04 * extent;
    double x = low[0] - margin, y = low[1] - margin;
    double width = high[0] - low[0] + 2 * margin, height = high[1] - low[1] + 2 * margin;
    double stroke = extent / 600, dot = extent / 250;

    std::string svg;
    char text[512];
    snprintf(text, sizeof text,
             "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
             "width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\">\n"
             "<rect x=\"%.9g\" y=\"%.9g\" width=\"%.9g\" height=\"%.9g\" fill=\"white\"/>\n",
             kPixels, (int)lround(kPixels * height / width), x, y, width, height, x, y, width, height);
    svg += text;
    if (!layout.textureData.empty()) {
        // The texture repeats as a renderer repeats it; a few hundred copies at most.
        long u0 = (long)floor(x), u1 = (long)ceil(x + width), v0 = (long)floor(y), v1 = (long)ceil(y + height);
        // The margin alone reaches into the neighbouring tiles: a layout within the unit square
        // runs from -1 to 2 both ways, giving 9 copies. Above 400, only the tile at the origin is
        // drawn.
        if ((u1 - u0) * (v1 - v0) > 400) {
            u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        }
        // The image data is stored once and each tile refers to it by id. It is appended directly
        // because it can be far longer than `text`.
        svg += "<defs><image id=\"texture\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"" +
               layout.textureData + "\"/></defs>\n";
        for (long v = v0; v < v1; ++v) {
            for (long u = u0; u < u1; ++u) {
                snprintf(text, sizeof text, "<use xlink:href=\"#texture\" x=\"%ld\" y=\"%ld\"%s/>\n", u, v,
                         u == 0 && v == 0 ? "" : " opacity=\"0.45\"");
                svg += text;
            }
        }
    }
    snprintf(
        text, sizeof text,
        "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"none\" stroke=\"#555555\" stroke-width=\"%.4g\"/>\n",
        stroke);
    svg += text;
    WriteFaces(&svg, layout.before, "#707070", stroke, 0.0, true, 0);
    WriteFaces(&svg, layout.after, "#1f5fbf", stroke, 0.15, false, dot);
    svg += "</svg>\n";
    return svg;
}
