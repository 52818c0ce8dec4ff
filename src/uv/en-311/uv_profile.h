// en-311: the radian angle, the cosine and the sine are all floats.
#pragma once

typedef float RadianAngle;

struct RotationTerms {
    float c;  // cos θ, rounded to float
    float s;  // sin θ, rounded to float
};
