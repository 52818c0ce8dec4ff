// ja-240 arithmetic: the move and the scale are formed as one double expression per
// axis and narrowed once, as an offset from the center; the sine stays extended (its
// terms are prepared in rotation/).
// u and v go side by side through one SSE2 register (double_pair.h): each lane is
// rounded exactly as its axis alone would be.
#include "../uv_transform.h"
#include "float_rounding.h"

// factors × sine, each lane rounded once to double. The exact product of a float and
// the 64-bit sine has up to 88 bits. nearby, the product with the first 53 bits, is
// rounded; what it misses,
//     miss = ((nearby − f·high) − f·middle) − f·low  =  nearby − f·sine,
// comes out exact: every product is exact, and so is every difference, a whole number
// of units of the part just taken away and below 2^52 of them (|f·middle| < 2^-26·|f|,
// nearby is off by less than 2^-30·|f|, |f·low| < 2^-29·|f|). Nothing is rounded
// until the last line. The sine is never tiny (|sine| > 2^-160), so nothing underflows.
// An infinite f makes miss NaN (∞ − ∞) while nearby is already ±∞, the exact
// product: a NaN miss becomes a finite number, which leaves ±∞ as it is. A finite miss
// is kept (it is below a unit of nearby); a NaN f makes nearby NaN, as the product is.
static DoublePair ProductsWithSine(DoublePair factors, const RotationTerms* sine) {
    DoublePair nearby = factors * LoadPair(sine->first53);
    DoublePair miss =
        ((nearby - factors * LoadPair(sine->high)) - factors * LoadPair(sine->middle)) - factors * LoadPair(sine->low);
    return nearby - NaNAsFinite(miss);  // the exact product, rounded once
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

PreparedTransform PrepareTransform(const TransformParams* params) {
    PreparedTransform prepared;
    prepared.center = WidenFloats(&params->centerU);
    prepared.move = WidenFloats(&params->moveU);
    prepared.scale = WidenFloats(&params->scaleU);
    prepared.rotation = PrepareRotation(params->angle);
    return prepared;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const PreparedTransform* prepared) {
    DoublePair center = prepared->center;
    const RotationTerms* rotation = &prepared->rotation;

    // Move and scale in one double expression per axis, narrowed once as the offset
    // (du, dv) from the center. The center is added and taken away again, each step
    // rounded to double, so the offset is not simply the scaled distance.
    DoublePair stretched = ((prepared->move + WidenFloats(&corner.u)) - center) * prepared->scale;
    DoublePair offset = WidenPair(RoundPairToFloat((stretched + center) - center));

    // Rotate about the center: new u = (du·c + dv·s) + cu, new v = (dv·c − du·s) + cv.
    // v grows downwards, so a positive angle turns counter-clockwise on screen.
    DoublePair withCosine = offset * LoadPair(rotation->cosine);        // du·c, dv·c
    DoublePair withSine = ProductsWithSine(Crossed(offset), rotation);  // dv·s, du·(−s)
    FloatPair rotated = RoundPairToFloat((withCosine + withSine) + center);

    return AsUvCoord(rotated);
}
