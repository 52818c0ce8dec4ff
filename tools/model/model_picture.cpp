// The picture people judge a UV tool by: the layout before and after, over the model's
// own texture.
#include <assimp/material.h>
#include <assimp/texture.h>
#include <math.h>

#include <algorithm>

#include "model.h"

// The library's own encoder is not exported from its shared object; this is RFC 4648's.
static std::string Base64(const std::string& text) {
    const unsigned char* bytes = (const unsigned char*)text.data();
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t size = text.size();
    for (size_t i = 0; i < size; i += 3) {
        uint32_t group = (uint32_t)bytes[i] << 16;
        group |= i + 1 < size ? (uint32_t)bytes[i + 1] << 8 : 0;
        group |= i + 2 < size ? (uint32_t)bytes[i + 2] : 0;
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < size ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < size ? kDigits[group & 63] : '=';
    }
    return out;
}

// The image kinds an SVG renderer shows, told by their first bytes.
static const char* ImageType(const std::string& bytes) {
    if (bytes.size() >= 8 && memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        return "image/png";
    }
    if (bytes.size() >= 3 && (uint8_t)bytes[0] == 0xff && (uint8_t)bytes[1] == 0xd8 && (uint8_t)bytes[2] == 0xff) {
        return "image/jpeg";
    }
    if (bytes.size() >= 4 && memcmp(bytes.data(), "GIF8", 4) == 0) {
        return "image/gif";
    }
    return nullptr;
}

// The texture of the first object with a selected corner, as a data address for the
// SVG, or empty with the reason in `note`.
static std::string TextureData(const Model& model, std::string* note) {
    const aiScene* scene = model.scene;
    const ModelObject* shown = nullptr;
    for (const ModelObject& object : model.objects) {
        if (std::find(object.selected.begin(), object.selected.end(), 1) != object.selected.end()) {
            shown = &object;
            break;
        }
    }
    aiString name;
    bool named = false;
    if (shown != nullptr && shown->materialIndex < scene->mNumMaterials) {
        const aiMaterial* material = scene->mMaterials[shown->materialIndex];
        named = material->GetTexture(aiTextureType_DIFFUSE, 0, &name) == aiReturn_SUCCESS ||
                material->GetTexture(aiTextureType_BASE_COLOR, 0, &name) == aiReturn_SUCCESS;
    }
    if (!named) {
        *note = "no texture named by the material: drawn over the unit square";
        return "";
    }
    std::string bytes;
    std::string texture = name.C_Str();
    if (const aiTexture* embedded = scene->GetEmbeddedTexture(name.C_Str())) {
        if (embedded->mHeight == 0) {  // the file's bytes as they are
            bytes.assign((const char*)embedded->pcData, embedded->mWidth);
        }
        texture = "embedded texture " + texture;
    } else {
        // Materials often name the texture by a path from the machine the model was
        // made on: look beside the model by the path, then by the file name alone.
        std::replace(texture.begin(), texture.end(), '\\', '/');
        std::string::size_type slash = model.path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : model.path.substr(0, slash);
        std::string::size_type base = texture.rfind('/');
        if (!ReadWholeFile(folder + "/" + texture, &bytes) &&
            !(base != std::string::npos && ReadWholeFile(folder + "/" + texture.substr(base + 1), &bytes))) {
            *note = "texture " + texture + " not found: drawn over the unit square";
            return "";
        }
    }
    const char* type = ImageType(bytes);
    if (type == nullptr) {
        *note = texture + " is not a PNG, JPEG or GIF image: drawn over the unit square";
        return "";
    }
    *note = "drawn over " + texture;
    return std::string("data:") + type + ";base64," + Base64(bytes);
}

static void WriteFaces(std::string* svg, const ModelObject& object, const ModelUv* corners, const char* colour,
                       double stroke, double fillOpacity, bool dashed, double dot) {
    char text[256];
    for (size_t f = 0; f + 1 < object.faceStart.size(); ++f) {
        *svg += "<polygon points=\"";
        for (unsigned c = object.faceStart[f]; c < object.faceStart[f + 1]; ++c) {
            snprintf(text, sizeof text, "%.7g,%.7g ", corners[c].u, corners[c].v);
            *svg += text;
        }
        snprintf(text, sizeof text, "\" fill=\"%s\" fill-opacity=\"%g\" stroke=\"%s\" stroke-width=\"%.4g\"", colour,
                 fillOpacity, colour, stroke);
        *svg += text;
        if (dashed) {
            snprintf(text, sizeof text, " stroke-dasharray=\"%.4g %.4g\"", 3 * stroke, 2 * stroke);
            *svg += text;
        }
        *svg += "/>\n";
    }
    for (size_t c = 0; c < object.uv.size(); ++c) {
        if (object.selected[c] && dot > 0) {
            snprintf(text, sizeof text, "<circle cx=\"%.7g\" cy=\"%.7g\" r=\"%.4g\" fill=\"%s\"/>\n", corners[c].u,
                     corners[c].v, dot, colour);
            *svg += text;
        }
    }
}

bool WritePicture(const Model& model, const std::vector<ModelUv>& after, const char* svgPath, std::string* note,
                  std::string* error) {
    if (after.size() != CornerCount(model)) {
        *error = "the corner file has " + std::to_string(after.size()) + " corners, the model " +
                 std::to_string(CornerCount(model));
        return false;
    }
    // Objects with a selected corner are drawn; the view holds them and the unit square.
    std::vector<size_t> firstCorner;
    std::vector<bool> drawn;
    double low[2] = {0, 0}, high[2] = {1, 1};
    size_t first = 0;
    for (const ModelObject& object : model.objects) {
        bool any = std::find(object.selected.begin(), object.selected.end(), 1) != object.selected.end();
        firstCorner.push_back(first);
        drawn.push_back(any);
        for (size_t c = 0; any && c < object.uv.size(); ++c) {
            for (const ModelUv& p : {object.uv[c], after[first + c]}) {
                if (isfinite(p.u) && isfinite(p.v)) {
                    low[0] = std::min(low[0], (double)p.u), high[0] = std::max(high[0], (double)p.u);
                    low[1] = std::min(low[1], (double)p.v), high[1] = std::max(high[1], (double)p.v);
                }
            }
        }
        first += object.uv.size();
    }
    double extent = std::max(high[0] - low[0], high[1] - low[1]);
    double margin = 0.04 * extent;
    double x = low[0] - margin, y = low[1] - margin;
    double width = high[0] - low[0] + 2 * margin, height = high[1] - low[1] + 2 * margin;
    int pixels = 720;
    double stroke = extent / 600, dot = extent / 250;

    std::string svg;
    char text[512];
    // u grows to the right and v downwards, as SVG's x and y do.
    snprintf(text, sizeof text,
             "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
             "width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\">\n"
             "<rect x=\"%.9g\" y=\"%.9g\" width=\"%.9g\" height=\"%.9g\" fill=\"white\"/>\n",
             pixels, (int)lround(pixels * height / width), x, y, width, height, x, y, width, height);
    svg += text;
    std::string image = TextureData(model, note);
    if (!image.empty()) {
        // The texture repeats as a renderer repeats it; a few hundred copies at most.
        long u0 = (long)floor(x), u1 = (long)ceil(x + width), v0 = (long)floor(y), v1 = (long)ceil(y + height);
        if ((u1 - u0) * (v1 - v0) > 400) {
            u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        }
        svg += "<defs><image id=\"texture\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"" +
               image + "\"/></defs>\n";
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
    for (size_t o = 0; o < model.objects.size(); ++o) {
        if (drawn[o]) {
            WriteFaces(&svg, model.objects[o], model.objects[o].uv.data(), "#707070", stroke, 0.0, true, 0);
        }
    }
    for (size_t o = 0; o < model.objects.size(); ++o) {
        if (drawn[o]) {
            WriteFaces(&svg, model.objects[o], &after[firstCorner[o]], "#1f5fbf", stroke, 0.15, false, dot);
        }
    }
    svg += "</svg>\n";
    return WriteFileWhole(svgPath, svg, error);
}
