// ja-240: two faster forms of the product of a float and the extended sine, rounded
// once to double, each with the per-corner transform built on it, for the benchmark
// and for sine_product_check, which holds them to the bits of the shipped code.
//
// The shipped form splits the 64-bit sine into two 32-bit halves on the x87 unit,
// adds the two exact partial products, and fixes the sum up to round-to-odd before
// the narrowing to double. The fix-up is what costs: its branch on the last bit of
// the sum goes either way at random, and about half of all products call nextafterl.
//
// Integer form: the product is formed exactly in integers.
//   f = mf * 2^ef, mf the 24-bit significand of a normal float (leading bit 23);
//   s = ms * 2^es, ms the 64-bit significand of the extended sine (leading bit 63);
//   mf * ms < 2^88 is formed exactly from two 64-bit integer products. Its top 63
//   bits with the 25 bits below them folded into the last bit (sticky) are the
//   product rounded to odd at 62 or 63 bits; converting that integer to double
//   rounds to nearest once, and rounding to odd at p + 2 or more bits, then to
//   nearest at p bits, equals a single rounding to nearest. The power of two that
//   scales it back is exact, as the result is a normal double for the sine's range
//   below. No 128-bit type and no x87 arithmetic: the same on i686.
//
// Double-precision form: one x87 multiplication under precision control 53 bits,
// which rounds the exact 88-bit product once to a 53-bit significand (see below).
//
// Both keep the shipped form for a zero, subnormal, infinite or NaN factor, and for
// a sine outside their range, so that even the signs of zeros stay as they were.
#pragma once
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "float_rounding.h"
#include "uv_transform.h"

typedef long double Extended;

// The shipped ProductWithSine, word for word (it is file-local there).
static double ProductWithSineX87(float factor, Extended sine) {
    const Extended kSplitter = 4294967297.0L;  // 2^32 + 1: halves of 32 bits
    Extended scaled = sine * kSplitter;
    Extended sineHigh = scaled - (scaled - sine);
    Extended sineLow = sine - sineHigh;

    Extended x = factor;
    Extended high = x * sineHigh;
    Extended low = x * sineLow;
    Extended sum = high + low;
    Extended error = low - (sum - high);

    uint64_t significand;
    memcpy(&significand, &sum, sizeof significand);
    if (isfinite(sum) && error != 0 && (significand & 1) == 0) {
        sum = nextafterl(sum, error > 0 ? INFINITY : -INFINITY);
    }
    return (double)sum;
}

struct PreparedSine {
    RotationTerms rotation;
    bool sineInRange;        // the sine is normal and within [2^-800, 1]
    bool plainProduct;       // and the shipped form's zero and infinite products are IEEE's
    uint32_t significandHigh;  // ms = significandHigh * 2^32 + significandLow,
    uint32_t significandLow;   // leading bit set
    uint64_t sign;           // the sine's sign at bit 63 of a double
    uint64_t scaleExponent;  // the scale's biased double exponent, less f's biased exponent
};

static inline PreparedSine PrepareSine(RotationTerms rotation) {
    PreparedSine prepared;
    prepared.rotation = rotation;
    uint64_t significand;
    uint16_t signAndExponent;
    memcpy(&significand, &rotation.s, sizeof significand);
    memcpy(&signAndExponent, (const char*)&rotation.s + 8, sizeof signAndExponent);
    uint64_t exponent = signAndExponent & 0x7FFF;  // bias 16383
    prepared.significandHigh = (uint32_t)(significand >> 32);
    prepared.significandLow = (uint32_t)significand;
    prepared.sign = (uint64_t)(signAndExponent >> 15) << 63;
    // Below 2^-800 the product could leave the normal double range; a sine of a
    // float angle is never that small unless it is 0.
    prepared.sineInRange = (significand >> 63) != 0 && exponent >= 16383 - 800 && exponent <= 16383;
    // The shipped form multiplies by the two halves of the sine separately: a zero
    // factor gives +0 there and an infinite one NaN when the halves differ in sign (or
    // the low half is 0), where a single product gives a signed zero or an infinity.
    // With halves of one sign, every factor gives what one IEEE product gives.
    const Extended kSplitter = 4294967297.0L;
    Extended scaled = rotation.s * kSplitter;
    Extended sineHigh = scaled - (scaled - rotation.s);
    Extended sineLow = rotation.s - sineHigh;
    prepared.plainProduct = prepared.sineInRange && sineLow != 0 && signbit(sineLow) == signbit(sineHigh);
    // f * s = (mf * ms / 2^25) * 2^(Ef - 127 - 23 + Es - 16383 - 63 + 25); its biased
    // double exponent is Ef + Es - 15548, within [36, 1089] for the ranges allowed here.
    prepared.scaleExponent = exponent - 15548;
    return prepared;
}

// Zero, subnormal, infinite and NaN factors, rare, keep the shipped form.
__attribute__((noinline, cold)) static double ProductWithSineOther(float factor, Extended sine) {
    return ProductWithSineX87(factor, sine);
}

static inline double ProductWithSineInteger(float factor, const PreparedSine* sine) {
    uint32_t bits = FloatBits(factor);
    uint32_t biasedExponent = (bits >> 23) & 0xFF;
    if (biasedExponent - 1 >= 0xFE || !sine->sineInRange) {
        return ProductWithSineOther(factor, sine->rotation.s);
    }
    // mf * ms from two 24 x 32-bit products, each exact in 64 bits (on i686 too):
    // mf * ms = high * 2^32 + low, in [2^86, 2^88).
    uint64_t mf = (bits & 0x007FFFFF) | 0x00800000;
    uint64_t high = mf * sine->significandHigh;
    uint64_t low = mf * sine->significandLow;
    uint64_t top = (high << 7) + (low >> 25);  // (mf * ms) >> 25, in [2^61, 2^63)
    uint64_t sticky = (low & ((1u << 25) - 1)) != 0;
    double rounded = (double)(int64_t)(top | sticky);  // the one rounding to nearest
    uint64_t scaleBits = ((biasedExponent + sine->scaleExponent) << 52) |
                         (((uint64_t)(bits >> 31) << 63) ^ sine->sign);
    return rounded * DoubleFromBits(scaleBits);  // exact: a power of two, normal result
}

// The shipped ja-240 ApplyPreparedTransform with only the sine product replaced.
__attribute__((noinline)) static UvCoord ApplyPreparedTransformIntegerSine(
    UvCoord corner, const TransformParams* params, const PreparedSine* sine) {
    double centerU = Widen(params->centerU);
    double centerV = Widen(params->centerV);

    double vStretched = ((Widen(params->moveV) + Widen(corner.v)) - centerV) * Widen(params->scaleV);
    float dv = RoundToFloat((vStretched + centerV) - centerV);
    double uStretched = ((Widen(params->moveU) + Widen(corner.u)) - centerU) * Widen(params->scaleU);
    float du = RoundToFloat((uStretched + centerU) - centerU);

    double c = Widen(sine->rotation.c);
    double dvc = Widen(dv) * c;
    double dus = ProductWithSineInteger(du, sine);
    float vRotated = RoundToFloat((dvc - dus) + centerV);
    double duc = Widen(du) * c;
    double dvs = ProductWithSineInteger(dv, sine);
    float uRotated = RoundToFloat((duc + dvs) + centerU);

    UvCoord result = {uRotated, vRotated};
    return result;
}

// The second form: the x87 unit itself rounds a product once to 53 bits when its
// precision control says double (control word 0x027F: exceptions masked, 53-bit
// significand, to nearest). The float and the extended sine load exactly, the
// product of their 24 + 64 bits is rounded once to a 53-bit significand, and its
// exponent never leaves the normal double range for the sines allowed here, so the
// store to double changes nothing. The sine and cosine themselves still need the
// 64-bit setting: PrepareRotation runs before the corner loop switches to 0x027F.
static const uint16_t kX87DoublePrecision = 0x027F;

static inline uint16_t GetX87Control() {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

static inline void SetX87Control(uint16_t word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}

// The shipped form's split needs the 64-bit setting, for the few products it keeps.
__attribute__((noinline, cold)) static double ProductWithSineOtherAtDouble(float factor,
                                                                           Extended sine) {
    uint16_t saved = GetX87Control();
    SetX87Control(0x037F);
    double product = ProductWithSineX87(factor, sine);
    SetX87Control(saved);
    return product;
}

static inline double ProductWithSineDoublePrecision(float factor, const PreparedSine* sine) {
    if (sine->plainProduct) {
        return (double)((Extended)factor * sine->rotation.s);  // every factor, NaN too
    }
    uint32_t magnitude = FloatBits(factor) & 0x7FFFFFFF;
    if (magnitude - 1 >= 0x7F7FFFFF || !sine->sineInRange) {
        return ProductWithSineOtherAtDouble(factor, sine->rotation.s);  // zero, infinite, NaN
    }
    return (double)((Extended)factor * sine->rotation.s);
}

// The shipped ja-240 ApplyPreparedTransform with the sine product done by the x87
// unit at double precision: the caller runs it between SetX87Control(kX87DoublePrecision)
// and the restoring call.
__attribute__((noinline)) static UvCoord ApplyPreparedTransformDoublePrecision(
    UvCoord corner, const TransformParams* params, const PreparedSine* sine) {
    double centerU = Widen(params->centerU);
    double centerV = Widen(params->centerV);

    double vStretched = ((Widen(params->moveV) + Widen(corner.v)) - centerV) * Widen(params->scaleV);
    float dv = RoundToFloat((vStretched + centerV) - centerV);
    double uStretched = ((Widen(params->moveU) + Widen(corner.u)) - centerU) * Widen(params->scaleU);
    float du = RoundToFloat((uStretched + centerU) - centerU);

    double c = Widen(sine->rotation.c);
    double dvc = Widen(dv) * c;
    double dus = ProductWithSineDoublePrecision(du, sine);
    float vRotated = RoundToFloat((dvc - dus) + centerV);
    double duc = Widen(du) * c;
    double dvs = ProductWithSineDoublePrecision(dv, sine);
    float uRotated = RoundToFloat((duc + dvs) + centerU);

    UvCoord result = {uRotated, vRotated};
    return result;
}

// The same, switching the precision for every corner (no change to the caller).
__attribute__((noinline)) static UvCoord ApplyPreparedTransformSwitchingPrecision(
    UvCoord corner, const TransformParams* params, const PreparedSine* sine) {
    uint16_t saved = GetX87Control();
    SetX87Control(kX87DoublePrecision);
    UvCoord result = ApplyPreparedTransformDoublePrecision(corner, params, sine);
    SetX87Control(saved);
    return result;
}
