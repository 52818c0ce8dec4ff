// ja-240's prepared transform; its rotation terms are in rotation/rotation.h.
#pragma once
#include "double_pair.h"

// A run's transform, its floats widened once for all its corners (exact), and the
// rotation terms in the form the per-corner products take them, each pair 16-byte
// aligned so that it never straddles two cache lines. c widened (exact). s by its first
// 53 significand bits, and in the three parts that CutSine (uv_rounding.cpp) makes,
// each with the sign of s: lane 0 holds the parts of s, lane 1 those of −s, as new u
// needs +dv·s and new v needs −du·s.
struct PreparedTransform {
    DoublePair center;
    DoublePair move;
    DoublePair scale;
    alignas(16) double cosine[2];
    alignas(16) double first53[2];
    alignas(16) double high[2];
    alignas(16) double middle[2];
    alignas(16) double low[2];
};
