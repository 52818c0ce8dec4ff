// en-311's rotation terms of a typed angle: the radian angle, the cosine and the sine,
// all floats. Everything the rotation library is compiled from is in this folder or is
// float_rounding.h, so that the sweep of every angle is keyed on these files alone.
#pragma once

typedef float RadianAngle;

struct RotationTerms {
    float c;  // cos θ, rounded to float
    float s;  // sin θ, rounded to float
};

RadianAngle DegreesToRadians(float degrees);

// θ, cos θ and sin θ depend on the angle alone.
RotationTerms PrepareRotation(float angleDegrees);
