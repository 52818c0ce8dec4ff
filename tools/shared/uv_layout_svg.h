// The UV layout before and after a run, drawn as SVG: the one picture writer of the
// stand-in host (--svg) and of the model tool (picture). u grows to the right and v
// downwards, as SVG's x and y do; the view holds every finite corner and the unit
// square, with line widths and dots sized to it.
#pragma once
#include <string>
#include <vector>

struct LayoutCorner {
    float u;
    float v;
};

// One face: its corners in order, and which are selected (drawn as dots).
struct LayoutFace {
    std::vector<LayoutCorner> corners;
    std::vector<bool> selected;
};

// The faces before and after; the before faces are drawn grey and dashed, the after
// faces blue over them. `textureData` is a data: address of an image to draw the unit
// square with (repeated beyond it, fainter), or empty for a plain white background.
struct UvLayout {
    std::vector<LayoutFace> before;
    std::vector<LayoutFace> after;
    std::string textureData;
};

std::string UvLayoutSvg(const UvLayout& layout);
