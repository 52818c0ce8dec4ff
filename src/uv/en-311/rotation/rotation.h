// en-311's rotation terms of a typed angle: the radian angle, the cosine and the sine,
// all floats.
#pragma once

typedef float RadianAngle;

struct RotationTerms {
    float c;  // cos θ, rounded to float
    float s;  // sin θ, rounded to float
};

RadianAngle DegreesToRadians(float degrees);

// θ, cos θ and sin θ depend on the angle alone.
RotationTerms PrepareRotation(float angleDegrees);
