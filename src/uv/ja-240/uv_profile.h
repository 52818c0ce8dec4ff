// ja-240: the radian angle stays double, the sine stays in extended precision
// (64-bit significand); only the cosine is narrowed to float.
#pragma once
#include <float.h>

#include "double_pair.h"

static_assert(LDBL_MANT_DIG == 64, "ja-240 needs the x87 80-bit long double");

typedef double RadianAngle;

struct RotationTerms {
    float c;        // cos θ, rounded to float from extended precision
    long double s;  // sin θ, extended precision, never narrowed
    // The same terms once more, in the form the per-corner products take them, lane 0
    // for new u and lane 1 for new v, each pair 16-byte aligned so that it never
    // straddles two cache lines. c widened (exact). s by its first 53 significand bits,
    // and cut into parts of 26, 27 and 11 bits (s = high + middle + low exactly), each
    // with the sign of s: lane 0 holds the parts of s, lane 1 those of −s, as new u
    // needs +dv·s and new v needs −du·s.
    alignas(16) double cosine[2];
    alignas(16) double first53[2];
    alignas(16) double high[2];
    alignas(16) double middle[2];
    alignas(16) double low[2];
};

// A run's transform, its floats widened once for all its corners (exact): lane 0 for u,
// lane 1 for v.
struct PreparedTransform {
    DoublePair center;
    DoublePair move;
    DoublePair scale;
    RotationTerms rotation;
};
