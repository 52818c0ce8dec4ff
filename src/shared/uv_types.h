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

// The selected corners of one run: their count and running sums, then (after
// FinishSelectionCenter) their mean in u and v, which the dialog shows.
struct SelectionCenter {
    int32_t count;
    float u;
    float v;
    // Sums in double, not float: a float running sum loses the low bits of every corner
    // once it has grown, always the same way for corners that share a value, and the mean
    // of a few thousand corners drifts in the digits the dialog shows. A double sum of
    // floats is exact wherever the float sums would have been, so small selections keep
    // their bits.
    double sumU;
    double sumV;
};
