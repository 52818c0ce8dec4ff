// ja-240 keeps the sine in extended precision, and each product with it must be
// rounded to double exactly once. binary128 holds the exact product of a float and a
// 64-bit significand, so converting it to double is that single rounding: an oracle
// that shares nothing with the x87 unit's precision control.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include "float_rounding.h"
#include "uv_transform.h"

namespace {

double ExactProductRoundedOnce(float factor, long double sine) {
    __float128 exact = (__float128)factor * (__float128)sine;
    return (double)exact;
}

// A small generator of its own, so that every platform draws the same cases.
uint32_t Next(uint64_t* state) {
    *state = *state * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(*state >> 33);
}

float AnyFiniteFloat(uint64_t* state) {  // any finite float, every class
    for (;;) {
        uint32_t high = Next(state);  // two draws, in this order
        uint32_t low = Next(state);
        float value = FloatFromBits(high * 2u + (low & 1u));
        if (isfinite(value)) {
            return value;
        }
    }
}

// With center 0, no move and scale 1, the offsets du, dv are the corner itself, and
// the rotation is new v = dv·c − du·s, new u = du·c + dv·s. Half of the corners are
// chosen so that new v nearly cancels (v ≈ u·s/c): what remains is small, so its float
// shows every bit of the products, down to how often they were rounded.
TEST(SineProduct, EachProductRoundsOnceToDouble) {
    uint64_t state = 0x74696c76ull;  // fixed: the same cases everywhere
    for (int i = 0; i < 400000; ++i) {
        float angle = (i % 8 == 0) ? AnyFiniteFloat(&state) : (float)(Next(&state) % 720000) / 1000.0f - 360.0f;
        TransformParams params = {0, 0, 0, 0, 1, 1, angle};
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        PreparedTransform prepared = PrepareTransform(&params);
        RotationTerms rotation = PrepareRotation(angle);
        double c = Widen(rotation.c);
        float u = (float)(int32_t)Next(&state) * 0x1p-29f;  // within ±4, any low bits
        float v = (i % 2 == 0 && c != 0) ? RoundToFloat(Widen(u) * (double)rotation.s / c)
                                         : (float)(Next(&state) % 1000) / 999.0f;
        UvCoord result = ApplyPreparedTransform({u, v}, &prepared);
        float vExpected = RoundToFloat((Widen(v) * c - ExactProductRoundedOnce(u, rotation.s)) + 0.0);
        float uExpected = RoundToFloat((Widen(u) * c + ExactProductRoundedOnce(v, rotation.s)) + 0.0);
        LeaveExactArithmetic(&host);

        ASSERT_EQ(FloatBits(uExpected), FloatBits(result.u)) << "case " << i << " angle " << angle << " u " << u;
        ASSERT_EQ(FloatBits(vExpected), FloatBits(result.v)) << "case " << i << " angle " << angle << " u " << u;
    }
}

}  // namespace
