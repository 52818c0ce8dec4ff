#include "float_rounding.h"
#include "rotation.h"
#include "runtime_sine.h"

// π as this profile takes it: the float nearest to 3.141592 (not to π), widened.
static const double kPiAsTyped = 3.141592025756836;  // 0x1.921fbp+1, bits 0x400921fb00000000

float DegreesToRadians(float degrees) {
    double halfTurns = Widen(degrees) / 180.0;  // the division comes first
    double radians = halfTurns * kPiAsTyped;
    return RoundToFloat(radians);
}

RotationTerms PrepareRotation(float angleDegrees) {
    float theta = DegreesToRadians(angleDegrees);
    RotationTerms rotation;
    rotation.c = RoundToFloat(RuntimeCosine(Widen(theta)));
    rotation.s = RoundToFloat(RuntimeSine(Widen(theta)));
    return rotation;
}
