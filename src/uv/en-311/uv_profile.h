// en-311: the radian angle, the cosine and the sine are all floats.
#pragma once
#include "double_pair.h"

typedef float RadianAngle;

struct RotationTerms {
    float c;  // cos θ, rounded to float
    float s;  // sin θ, rounded to float
};

// A run's transform, widened once for all its corners (every widening is exact):
// lane 0 for u, lane 1 for v.
struct PreparedTransform {
    DoublePair center;
    DoublePair move;
    DoublePair scale;
    DoublePair cosine;  // c, c
    DoublePair sine;    // s, −s: new u takes +dv·s, new v takes −du·s
};
