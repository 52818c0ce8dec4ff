// ja-240: the radian angle stays double, the sine stays in extended precision
// (x87, 64-bit significand); only the cosine is narrowed to float.
#pragma once
#include <float.h>

#include "../x87_control.h"

static_assert(LDBL_MANT_DIG == 64, "ja-240 needs the x87 80-bit long double");

// A product with the extended sine is rounded once to double: the x87 unit multiplies
// at 53 bits for the corners (PrepareRotation switches to 64 for the sine and cosine).
static const uint16_t kX87ForCorners = kX87Nearest53;

typedef double RadianAngle;

struct RotationTerms {
    float c;        // cos θ, rounded to float from extended precision
    long double s;  // sin θ, extended precision, never narrowed
};
