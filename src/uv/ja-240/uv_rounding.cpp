// ja-240 arithmetic: the move and the scale are formed as one double expression per
// axis and narrowed once, as an offset from the center; the sine stays extended (its
// terms are prepared in rotation/, and cut here into the parts the products take).
// u and v go side by side through one SSE2 register (double_pair.h).
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "../uv_transform.h"
#include "float_rounding.h"

struct SineParts {
    double first53;
    double high;
    double middle;
    double low;
};

// The sine's 64-bit significand cut into bits 63..38 (high), 37..11 (middle) and
// 10..0 (low): a float times any part is exact in double (at most 24 + 27 bits), and
// high + middle is the first 53 bits. The significand, sign and exponent are read
// straight from the x87 number (significand, then sign and exponent, little-endian), no
// library call; every conversion here is exact.
static SineParts CutSine(long double sine) {
    if (sine == 0 || !isfinite(sine)) {
        double whole = (double)sine;  // ±0 or NaN: each part is the sine itself
        return {whole, whole, whole, whole};
    }
    unsigned char raw[sizeof(long double)];
    memcpy(raw, &sine, sizeof raw);
    uint64_t significand;  // its top bit set: a finite sine other than 0 is normal (|sine| > 2^-160)
    uint16_t signExponent;
    memcpy(&significand, raw, 8);
    memcpy(&signExponent, raw + 8, 2);
    int unit = (signExponent & 0x7FFF) - 16383 - 63;               // |sine| = significand·2^unit, unit in [-223, -63]
    double scale = DoubleFromBits((uint64_t)(unit + 1023) << 52);  // 2^unit, a normal double
    double sign = (signExponent & 0x8000) ? -1.0 : 1.0;
    SineParts parts;
    parts.high = sign * ((double)(significand & 0xFFFFFFC000000000ull) * scale);
    parts.middle = sign * ((double)(significand & 0x0000003FFFFFF800ull) * scale);
    parts.low = sign * ((double)(significand & 0x00000000000007FFull) * scale);
    parts.first53 = parts.high + parts.middle;  // exact: 53 bits
    return parts;
}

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
static DoublePair ProductsWithSine(DoublePair factors, const PreparedTransform* sine) {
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
    RotationTerms rotation = PrepareRotation(params->angle);
    StorePair(prepared.cosine, BothLanes(Widen(rotation.c)));
    SineParts parts = CutSine(rotation.s);
    StorePair(prepared.first53, PlusMinus(parts.first53));
    StorePair(prepared.high, PlusMinus(parts.high));
    StorePair(prepared.middle, PlusMinus(parts.middle));
    StorePair(prepared.low, PlusMinus(parts.low));
    return prepared;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const PreparedTransform* prepared) {
    DoublePair center = prepared->center;

    // Move and scale in one double expression per axis, narrowed once as the offset
    // (du, dv) from the center. The center is added and taken away again, each step
    // rounded to double, so the offset is not simply the scaled distance.
    DoublePair stretched = ((prepared->move + WidenFloats(&corner.u)) - center) * prepared->scale;
    DoublePair offset = WidenPair(RoundPairToFloat((stretched + center) - center));

    // Rotate about the center: new u = (du·c + dv·s) + cu, new v = (dv·c − du·s) + cv.
    // v grows downwards, so a positive angle turns counter-clockwise on screen.
    DoublePair withCosine = offset * LoadPair(prepared->cosine);        // du·c, dv·c
    DoublePair withSine = ProductsWithSine(Crossed(offset), prepared);  // dv·s, du·(−s)
    FloatPair rotated = RoundPairToFloat((withCosine + withSine) + center);

    return AsUvCoord(rotated);
}
