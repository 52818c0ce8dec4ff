#include "extended_sine.h"
#include "float_rounding.h"
#include "rotation.h"

typedef long double Extended;

// Degrees to radians with π taken as 3.141592: the float nearest 3.141592 / 180, two
// units below the float nearest π/180.
static const float kRadiansPerDegree = 0x1.1df466p-6f;  // 0.017453288659453392, bits 0x3c8efa33 (π/180: 0x3c8efa35)

static float RoundExtendedToFloat(Extended value) {
    return (float)value;  // one rounding, straight from 64 significant bits
}

double DegreesToRadians(float degrees) {
    return Widen(degrees) * Widen(kRadiansPerDegree);
}

RotationTerms PrepareRotation(float angleDegrees) {
    double theta = DegreesToRadians(angleDegrees);
    // Rounded to 64 bits by the x87 unit, which the exact-arithmetic section has set to
    // its full precision.
    ExtendedSineCosine exact = ExtendedSineAndCosine(theta);
    RotationTerms rotation;
    rotation.c = RoundExtendedToFloat(exact.cosine);
    rotation.s = exact.sine;
    return rotation;
}
