// The plain records the arithmetic works on. Their layouts are the host's and the
// dialog's: UvCoord arrays are handed to and from the host as they are.
#pragma once
#include <stdint.h>

// One texture coordinate of one face corner. u grows to the right, v grows downwards.
struct UvCoord {
    float u;
    float v;
};
static_assert(sizeof(UvCoord) == 8, "UvCoord is the host's 8-byte u, v pair");

// The seven numbers of one transform, as the dialog stored them on OK.
struct TransformParams {
    float centerU;
    float centerV;
    float moveU;
    float moveV;
    float scaleU;
    float scaleV;
    float angle;  // degrees
};

// Running float sums of the selected corners, then (after FinishSelectionCenter) their mean.
struct SelectionCenter {
    int32_t count;
    float u;
    float v;
};
