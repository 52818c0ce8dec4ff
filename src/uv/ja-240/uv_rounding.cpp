// ja-240 arithmetic: the move and the scale are formed as one double expression per
// axis and narrowed once, as an offset from the center; the sine stays extended.
// u and v go side by side through one SSE2 register (double_pair.h): each lane is
// rounded exactly as its axis alone would be.
#include <math.h>
#include <stdint.h>

#include "../uv_transform.h"
#include "double_pair.h"
#include "extended_sine.h"
#include "float_rounding.h"

typedef long double Extended;

// Degrees to radians with π taken as 3.141592: the float nearest 3.141592 / 180, two
// units below the float nearest π/180.
static const float kRadiansPerDegree = 0x1.1df466p-6f;  // 0.017453288659453392, bits 0x3c8efa33 (π/180: 0x3c8efa35)

static float RoundExtendedToFloat(Extended value) {
    return (float)value;  // one rounding, straight from 64 significant bits
}

struct SineParts {
    double first53;
    double high;
    double middle;
    double low;
};

// The sine's 64-bit significand cut into bits 63..38 (high), 37..11 (middle) and
// 10..0 (low): a float times any part is exact in double (at most 24 + 27 bits), and
// high + middle is the first 53 bits. Every conversion here is exact.
static SineParts CutSine(Extended sine) {
    if (sine == 0 || !isfinite(sine)) {
        double whole = (double)sine;  // ±0 or NaN: each part is the sine itself
        return {whole, whole, whole, whole};
    }
    int exponent;
    Extended fraction = frexpl(fabsl(sine), &exponent);  // |sine| = fraction·2^exponent, fraction in [1/2, 1)
    uint64_t significand = (uint64_t)ldexpl(fraction, 64);
    int unit = exponent - 64;  // |sine| = significand·2^unit
    double sign = copysign(1.0, (double)sine);
    SineParts parts;
    parts.high = sign * ldexp((double)(significand & 0xFFFFFFC000000000ull), unit);
    parts.middle = sign * ldexp((double)(significand & 0x0000003FFFFFF800ull), unit);
    parts.low = sign * ldexp((double)(significand & 0x00000000000007FFull), unit);
    parts.first53 = parts.high + parts.middle;  // exact: 53 bits
    return parts;
}

// A part of s for new u's lane, and of −s for new v's: negating a part is exact.
static void PlusAndMinus(double lanes[2], double part) {
    lanes[0] = part;
    lanes[1] = -part;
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
static DoublePair ProductsWithSine(DoublePair factors, const RotationTerms* sine) {
    DoublePair nearby = factors * LoadPair(sine->first53);
    DoublePair miss =
        ((nearby - factors * LoadPair(sine->high)) - factors * LoadPair(sine->middle)) - factors * LoadPair(sine->low);
    return nearby - NaNAsFinite(miss);  // the exact product, rounded once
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
    // Rounded to 64 bits by the x87 unit, which the exact-arithmetic section has set to
    // its full precision.
    ExtendedSineCosine exact = ExtendedSineAndCosine(theta);
    RotationTerms rotation;
    rotation.c = RoundExtendedToFloat(exact.cosine);
    rotation.s = exact.sine;
    rotation.cosine[0] = Widen(rotation.c);
    rotation.cosine[1] = Widen(rotation.c);
    SineParts parts = CutSine(rotation.s);
    PlusAndMinus(rotation.first53, parts.first53);
    PlusAndMinus(rotation.high, parts.high);
    PlusAndMinus(rotation.middle, parts.middle);
    PlusAndMinus(rotation.low, parts.low);
    return rotation;
}

UvCoord ApplyPreparedTransform(UvCoord corner, const TransformParams* params, const RotationTerms* rotation) {
    DoublePair center = WidenFloats(&params->centerU);
    DoublePair move = WidenFloats(&params->moveU);
    DoublePair scale = WidenFloats(&params->scaleU);

    // Move and scale in one double expression per axis, narrowed once as the offset
    // (du, dv) from the center. The center is added and taken away again, each step
    // rounded to double, so the offset is not simply the scaled distance.
    DoublePair stretched = ((move + WidenFloats(&corner.u)) - center) * scale;
    DoublePair offset = WidenPair(RoundPairToFloat((stretched + center) - center));

    // Rotate about the center: new u = (du·c + dv·s) + cu, new v = (dv·c − du·s) + cv.
    // v grows downwards, so a positive angle turns counter-clockwise on screen.
    DoublePair withCosine = offset * LoadPair(rotation->cosine);        // du·c, dv·c
    DoublePair withSine = ProductsWithSine(Crossed(offset), rotation);  // dv·s, du·(−s)
    FloatPair rotated = RoundPairToFloat((withCosine + withSine) + center);

    return AsUvCoord(rotated);
}
