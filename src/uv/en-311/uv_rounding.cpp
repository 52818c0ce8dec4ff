// en-311 arithmetic: every intermediate coordinate (moved, scaled, rotated) is narrowed
// to float; the rest is double. The rotation terms are prepared in rotation/.
#include "../uv_transform.h"
#include "float_rounding.h"

void FinishSelectionCenter(SelectionCenter* center) {
    if (center->count == 0) {
        return;  // nothing selected: the cleared mean (0, 0) is the answer
    }
    float n = RoundToFloat((double)center->count);
    float uMean = RoundToFloat(center->sumU / Widen(n));
    float vMean = RoundToFloat(center->sumV / Widen(n));
    center->u = uMean;
    center->v = vMean;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const TransformParams* params, const RotationTerms* rotation) {
    double centerU = Widen(params->centerU);
    double centerV = Widen(params->centerV);
    double c = Widen(rotation->c);
    double s = Widen(rotation->s);

    // Move.
    float uMoved = RoundToFloat(Widen(corner.u) + Widen(params->moveU));
    float vMoved = RoundToFloat(Widen(corner.v) + Widen(params->moveV));

    // Scale about the center.
    double uStretched = (Widen(uMoved) - centerU) * Widen(params->scaleU);
    double vStretched = (Widen(vMoved) - centerV) * Widen(params->scaleV);
    float uScaled = RoundToFloat(uStretched + centerU);
    float vScaled = RoundToFloat(vStretched + centerV);

    // Rotate about the center; both results start from the scaled corner.
    // v grows downwards, so a positive angle lifts a corner right of the center:
    // counter-clockwise on screen.
    double p = Widen(uScaled) - centerU;
    double q = Widen(vScaled) - centerV;
    double qc = q * c;
    double ps = p * s;
    float vRotated = RoundToFloat((qc - ps) + centerV);
    double qs = q * s;
    double pc = p * c;
    float uRotated = RoundToFloat((qs + pc) + centerU);

    UvCoord result = {uRotated, vRotated};
    return result;
}
