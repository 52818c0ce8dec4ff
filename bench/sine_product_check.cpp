// The two faster forms of ja-240's sine product (integers; the x87 unit at double
// precision) against the shipped code, to the bit:
//   1. the product alone, for random factors (every float class) and random sines
//      (random 64-bit significands over the sine's range, and sines of random
//      angles), against the shipped x87 form and against the exact product in
//      binary128 rounded once to double;
//   2. the whole per-corner transform, for random parameters and corners, against
//      the shipped ApplyPreparedTransform.
// Usage: sine_product_check [millions of cases per check, default 10]
#include <quadmath.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>

#include "sine_product.h"

namespace {

std::mt19937_64 g_random(0x7115A9E);

// Floats of every class: random bit patterns (zeros, subnormals, infinities and NaNs
// among them), texture-sized values, and small integers and halves.
float RandomFloat() {
    uint64_t pick = g_random();
    switch (pick % 4) {
        case 0:
            return FloatFromBits((uint32_t)(pick >> 32));
        case 1:
            return std::uniform_real_distribution<float>(-2.0f, 2.0f)(g_random);
        case 2:
            return (float)((int64_t)(pick >> 40) % 64) / 2.0f;
        default:
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(g_random);
    }
}

float RandomAngle() {
    uint64_t pick = g_random();
    switch (pick % 4) {
        case 0:
            return FloatFromBits((uint32_t)(pick >> 32));
        case 1:
            return (float)((int64_t)(pick >> 40) % 1441 - 720);  // whole degrees
        default:
            return std::uniform_real_distribution<float>(-720.0f, 720.0f)(g_random);
    }
}

// Sines as PrepareRotation gives them, and random extended values over their range.
Extended RandomSine() {
    uint64_t pick = g_random();
    if (pick % 2 == 0) {
        return PrepareRotation(RandomAngle()).s;
    }
    uint64_t significand = g_random() | 0x8000000000000000ull;
    uint16_t signAndExponent = (uint16_t)((16383 - (g_random() % 160)) | ((pick >> 1) & 1) << 15);
    Extended sine = 0;
    memcpy(&sine, &significand, sizeof significand);
    memcpy((char*)&sine + 8, &signAndExponent, sizeof signAndExponent);
    return sine;
}

double ExactProductRounded(float factor, Extended sine) {
    return (double)((__float128)factor * (__float128)sine);  // 24 + 64 bits: exact
}

// NaNs count as equal: which of two NaN operands a sum keeps (its sign and payload)
// depends on how the compiler ordered the operands, in the shipped code as in the
// copy here (-O2 and -O3 builds of the same code differ in this).
bool SameBits(double a, double b) {
    return DoubleBits(a) == DoubleBits(b) || (isnan(a) && isnan(b));
}

bool SameBits(UvCoord a, UvCoord b) {
    return (FloatBits(a.u) == FloatBits(b.u) || (isnan(a.u) && isnan(b.u))) &&
           (FloatBits(a.v) == FloatBits(b.v) || (isnan(a.v) && isnan(b.v)));
}

long CheckProducts(long cases) {
    long failures = 0;
    for (long i = 0; i < cases; ++i) {
        Extended sine = RandomSine();
        PreparedSine prepared = PrepareSine(RotationTerms{1.0f, sine});
        float factor = RandomFloat();
        double integerForm = ProductWithSineInteger(factor, &prepared);
        double shipped = ProductWithSineX87(factor, sine);
        uint16_t saved = GetX87Control();
        SetX87Control(kX87DoublePrecision);
        double doublePrecision = ProductWithSineDoublePrecision(factor, &prepared);
        SetX87Control(saved);
        bool exactApplies = isfinite(factor) && factor != 0 && isfinite(sine);
        bool exactFails = exactApplies && !SameBits(integerForm, ExactProductRounded(factor, sine));
        if (!SameBits(integerForm, shipped) || !SameBits(doublePrecision, shipped) || exactFails) {
            if (++failures <= 10) {
                printf("product: factor %a sine %La: integer %a x87 %a shipped %a exact %a\n",
                       factor, sine, integerForm, doublePrecision, shipped,
                       ExactProductRounded(factor, sine));
            }
        }
    }
    return failures;
}

long CheckTransforms(long cases) {
    long failures = 0;
    for (long i = 0; i < cases; ++i) {
        TransformParams params = {RandomFloat(), RandomFloat(), RandomFloat(), RandomFloat(),
                                  RandomFloat(), RandomFloat(), RandomAngle()};
        RotationTerms rotation = PrepareRotation(params.angle);
        PreparedSine prepared = PrepareSine(rotation);
        for (int j = 0; j < 8; ++j) {
            UvCoord corner = {RandomFloat(), RandomFloat()};
            UvCoord shipped = ApplyPreparedTransform(corner, &params, &rotation);
            UvCoord integerForm = ApplyPreparedTransformIntegerSine(corner, &params, &prepared);
            UvCoord doublePrecision = ApplyPreparedTransformSwitchingPrecision(corner, &params, &prepared);
            if (!SameBits(shipped, integerForm) || !SameBits(shipped, doublePrecision)) {
                if (++failures <= 10) {
                    printf("transform: angle %a corner %a %a: shipped %a %a integer %a %a x87 %a %a\n",
                           params.angle, corner.u, corner.v, shipped.u, shipped.v,
                           integerForm.u, integerForm.v, doublePrecision.u, doublePrecision.v);
                }
            }
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    long millions = argc > 1 ? atol(argv[1]) : 10;
    long products = millions * 1000000;
    long failures = CheckProducts(products);
    printf("sine product: %ld million cases, %ld differ\n", millions, failures);
    long corners = millions * 1000000;
    long transformFailures = CheckTransforms(corners / 8);
    printf("ja-240 transform: %ld million corners, %ld differ\n", millions, transformFailures);
    return failures == 0 && transformFailures == 0 ? 0 : 1;
}
