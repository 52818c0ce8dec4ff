// ja-240: the radian angle stays double, the sine stays in extended precision
// (64-bit significand); only the cosine is narrowed to float.
#pragma once
#include <float.h>

static_assert(LDBL_MANT_DIG == 64, "ja-240 needs the x87 80-bit long double");

typedef double RadianAngle;

struct RotationTerms {
    float c;        // cos θ, rounded to float from extended precision
    long double s;  // sin θ, extended precision, never narrowed
    // s once more, in the form the per-corner products take it: its first 53
    // significand bits, and s cut into parts of 26, 27 and 11 bits (s = high + middle +
    // low exactly), each with the sign of s. Lane 0 holds the parts of s, lane 1 those
    // of −s: new u needs +dv·s, new v needs −du·s.
    double first53[2];
    double high[2];
    double middle[2];
    double low[2];
};
