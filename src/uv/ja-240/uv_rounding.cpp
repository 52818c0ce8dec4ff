// ja-240 arithmetic: the move and the scale are formed as one double expression per
// axis and narrowed once, as an offset from the center; the sine stays extended.
#include <math.h>

#include "../float_rounding.h"
#include "../uv_transform.h"
#include "extended_sine.h"

typedef long double Extended;

// Degrees to radians with π taken as 3.141592: the float nearest 3.141592 / 180,
// bits 0x3C8EFA33 = 0x1.1df466p-6 = 0.017453288659453392 (two units below the
// float nearest π/180, 0x3C8EFA35).
static const float kRadiansPerDegree = 0x1.1df466p-6f;

static float RoundExtendedToFloat(Extended value) {
    return (float)value;  // one rounding, straight from 64 significant bits
}

// factor × sine, rounded once to double. The exact product has up to 24 + 64 bits; the
// x87 unit, at 53 bits of precision inside the exact-arithmetic section, rounds it to
// nearest once, and the result is a normal double (|sine| <= 1 and never tiny), so
// storing it as a double changes nothing.
static double ProductWithSine(float factor, Extended sine) {
    Extended product = (Extended)factor * sine;
    return (double)product;
}

double DegreesToRadians(float degrees) {
    return Widen(degrees) * Widen(kRadiansPerDegree);
}

void FinishSelectionCenter(SelectionCenter* center) {
    if (center->count == 0) {
        return;  // nothing selected: the cleared mean (0, 0) is the answer
    }
    double reciprocal = 1.0 / (double)center->count;
    float uMean = RoundToFloat(center->sumU * reciprocal);
    float vMean = RoundToFloat(center->sumV * reciprocal);
    center->u = uMean;
    center->v = vMean;
}

RotationTerms PrepareRotation(float angleDegrees) {
    double theta = DegreesToRadians(angleDegrees);
    // The final rounding of the sine and cosine to 64 bits needs the x87 unit's full
    // precision, whatever the corners use.
    uint16_t corners = ReadX87Control();
    WriteX87Control(kX87Nearest64);
    ExtendedSineCosine exact = ExtendedSineAndCosine(theta);
    WriteX87Control(corners);
    RotationTerms rotation;
    rotation.c = RoundExtendedToFloat(exact.cosine);
    rotation.s = exact.sine;
    return rotation;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const TransformParams* params, const RotationTerms* rotation) {
    double centerU = Widen(params->centerU);
    double centerV = Widen(params->centerV);

    // Move and scale in one double expression per axis, narrowed once as the offset
    // from the center. The center is added and taken away again, each step rounded to
    // double, so the offset is not simply the scaled distance.
    double vStretched = ((Widen(params->moveV) + Widen(corner.v)) - centerV) * Widen(params->scaleV);
    float dv = RoundToFloat((vStretched + centerV) - centerV);
    double uStretched = ((Widen(params->moveU) + Widen(corner.u)) - centerU) * Widen(params->scaleU);
    float du = RoundToFloat((uStretched + centerU) - centerU);

    // Rotate about the center; v grows downwards, so a positive angle turns
    // counter-clockwise on screen.
    double c = Widen(rotation->c);
    double dvc = Widen(dv) * c;
    double dus = ProductWithSine(du, rotation->s);
    float vRotated = RoundToFloat((dvc - dus) + centerV);
    double duc = Widen(du) * c;
    double dvs = ProductWithSine(dv, rotation->s);
    float uRotated = RoundToFloat((duc + dvs) + centerU);

    UvCoord result = {uRotated, vRotated};
    return result;
}
