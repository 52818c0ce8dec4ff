// en-311: the radian angle, the cosine and the sine are all floats.
#pragma once
#include "../x87_control.h"

// Everything is SSE double arithmetic; the x87 unit keeps its full precision.
static const uint16_t kX87ForCorners = kX87Nearest64;

typedef float RadianAngle;

struct RotationTerms {
    float c;  // cos θ, rounded to float
    float s;  // sin θ, rounded to float
};
