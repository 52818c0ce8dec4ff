// en-311 arithmetic: every intermediate coordinate (moved, scaled, rotated) is narrowed
// to float; the rest is double. The rotation terms are prepared in rotation/.
// u and v go side by side through one SSE2 register (double_pair.h).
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

PreparedTransform PrepareTransform(const TransformParams* params) {
    RotationTerms rotation = PrepareRotation(params->angle);
    PreparedTransform prepared;
    prepared.center = WidenFloats(&params->centerU);
    prepared.move = WidenFloats(&params->moveU);
    prepared.scale = WidenFloats(&params->scaleU);
    prepared.cosine = BothLanes(Widen(rotation.c));
    prepared.sine = PlusMinus(Widen(rotation.s));
    return prepared;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const PreparedTransform* prepared) {
    DoublePair center = prepared->center;

    // Move.
    FloatPair moved = RoundPairToFloat(WidenFloats(&corner.u) + prepared->move);

    // Scale about the center.
    DoublePair stretched = (WidenPair(moved) - center) * prepared->scale;
    FloatPair scaled = RoundPairToFloat(stretched + center);

    // Rotate about the center; both results start from the scaled corner (p, q):
    // new u = (p·c + q·s) + cu, new v = (q·c − p·s) + cv, where q·c + p·(−s) is
    // q·c − p·s to the bit. v grows downwards, so a positive angle lifts a corner right
    // of the center: counter-clockwise on screen.
    DoublePair offset = WidenPair(scaled) - center;
    DoublePair turned = (offset * prepared->cosine) + (Crossed(offset) * prepared->sine);
    FloatPair rotated = RoundPairToFloat(turned + center);

    return AsUvCoord(rotated);
}
