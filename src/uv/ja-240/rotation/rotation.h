// ja-240's rotation terms of a typed angle: the radian angle stays double, the sine
// stays in extended precision (64-bit significand), only the cosine is narrowed to
// float.
#pragma once
#include <float.h>

static_assert(LDBL_MANT_DIG == 64, "ja-240 needs the x87 80-bit long double");

typedef double RadianAngle;

struct RotationTerms {
    float c;        // cos θ, rounded to float from extended precision
    long double s;  // sin θ, extended precision, never narrowed
};

RadianAngle DegreesToRadians(float degrees);

// θ, cos θ and sin θ depend on the angle alone.
RotationTerms PrepareRotation(float angleDegrees);
