// The arithmetic to the bit, for the profile this program is built against
// (TILVANE_PROFILE_COLUMN: 0 for en-311, 1 for ja-240). Expected values are float bit
// patterns; on failure both sides are printed in decimal and hex.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include "arithmetic_rows.h"
#include "float_rounding.h"
#include "uv_transform.h"

namespace {

const int kColumn = TILVANE_PROFILE_COLUMN;
const char* const kProfileNames[2] = {"en-311", "ja-240"};

struct ExpectedCorner {
    uint32_t u;
    uint32_t v;
};

std::string Describe(uint32_t bits) {
    char text[64];
    snprintf(text, sizeof text, "%.9g (0x%08x)", (double)FloatFromBits(bits), (unsigned)bits);
    return text;
}

#define EXPECT_FLOAT_BITS(expected, actual)                                         \
    EXPECT_EQ(Describe(expected), Describe(FloatBits(actual)))

const uint32_t kZero = 0x00000000;
const uint32_t kHalf = 0x3f000000;

UvCoord CornerOf(const TransformRow& row) {
    return {row.corner.u, row.corner.v};
}

TransformParams ParamsOf(const TransformRow& row) {
    const RowParams& p = row.params;
    return {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
}

TEST(ApplyUvTransform, RowsHoldToTheBit) {
    for (const TransformRow& row : kTransformRows) {
        SCOPED_TRACE(std::string(kProfileNames[kColumn]) + ": " + row.name);
        TransformParams params = ParamsOf(row);
        UvCoord result = ApplyUvTransform(CornerOf(row), &params);
        EXPECT_FLOAT_BITS(row.expected[kColumn].u, result.u);
        EXPECT_FLOAT_BITS(row.expected[kColumn].v, result.v);
    }
}

// The dialog's defaults (center 0, 0; move 0, 0; scale 1, 1; angle 0) give back
// every corner with its bits unchanged.
TEST(ApplyUvTransform, DefaultsKeepEveryCorner) {
    const UvCoord corners[] = {{0.1f, 0.2f}, {-3.5f, 1e-8f}, {1e30f, -7.0f}, {0, 0},
                               {1.0f / 3.0f, 2.0f / 3.0f}, {-1e-40f, 3e38f}};
    const TransformParams defaults = {0, 0, 0, 0, 1, 1, 0};
    for (UvCoord corner : corners) {
        UvCoord result = ApplyUvTransform(corner, &defaults);
        EXPECT_FLOAT_BITS(FloatBits(corner.u), result.u);
        EXPECT_FLOAT_BITS(FloatBits(corner.v), result.v);
    }
}

TEST(ApplyUvTransform, ScaleZeroPutsTheCornerOnTheCenterAtAnyAngle) {
    const float angles[] = {0, 30, 90, 123.4f, -45, 359.9f, 1e6f};
    const UvCoord corners[] = {{0, 0}, {1, 1}, {-2.5f, 0.125f}, {1e20f, -1e-20f}};
    for (float angle : angles) {
        for (UvCoord corner : corners) {
            TransformParams params = {0.3f, 0.7f, 0.1f, -0.2f, 0, 0, angle};
            UvCoord result = ApplyUvTransform(corner, &params);
            SCOPED_TRACE(angle);
            EXPECT_FLOAT_BITS(FloatBits(0.3f), result.u);
            EXPECT_FLOAT_BITS(FloatBits(0.7f), result.v);
        }
    }
}

TEST(ApplyUvTransform, InfiniteAngleMakesEveryCornerNotANumber) {
    TransformParams params = {0.5f, 0.5f, 0, 0, 1, 1, INFINITY};
    UvCoord result = ApplyUvTransform({0.25f, 0.75f}, &params);
    EXPECT_TRUE(isnan(result.u));
    EXPECT_TRUE(isnan(result.v));
}

// Preparing the angle once per run must give what the per-corner call gives.
TEST(ApplyUvTransform, PreparedRotationMatchesPerCornerCall) {
    TransformParams params = {0.25f, 0.75f, 0.125f, -0.0625f, 1.5f, -0.75f, 33.3f};
    for (int i = 0; i < 1000; ++i) {
        UvCoord corner = {(float)i / 997.0f, 1.0f - (float)(i * i) / 7919.0f};
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        RotationTerms rotation = PrepareRotation(params.angle);
        UvCoord once = ApplyPreparedTransform(corner, &params, &rotation);
        LeaveExactArithmetic(&host);
        UvCoord each = ApplyUvTransform(corner, &params);
        ASSERT_EQ(FloatBits(each.u), FloatBits(once.u)) << i;
        ASSERT_EQ(FloatBits(each.v), FloatBits(once.v)) << i;
    }
}

TEST(DegreesToRadians, UsesTheProfilesPi) {
    // en-311: (90 / 180) × 3.141592025756836 rounded to float.
    // ja-240: 90 × 0x3C8EFA33, in double.
    const uint64_t expected[2] = {DoubleBits((double)RoundToFloat(0.5 * 3.141592025756836)),
                                  DoubleBits(90.0 * (double)FloatFromBits(0x3c8efa33))};
    EXPECT_EQ(expected[kColumn], DoubleBits((double)DegreesToRadians(90.0f)));
}

// The mean: float running sums, then one division (en-311) or one multiplication by
// the reciprocal (ja-240), both giving the float nearest to sum / count.
struct MeanRow {
    const char* name;
    UvCoord corners[4];
    int cornerCount;
    int32_t expectedCount;
    ExpectedCorner expectedMean;
};

const MeanRow kMeanRows[] = {
    {"three corners: (0,0) (1,0) (1,1)", {{0, 0}, {1, 0}, {1, 1}}, 3, 3,
     {0x3f2aaaab, 0x3eaaaaab}},
    {"nothing selected", {}, 0, 0, {kZero, kZero}},
    {"two corners (0,0) (1,0)", {{0, 0}, {1, 0}}, 2, 2, {kHalf, kZero}},
    {"a corner added twice counts twice", {{1, 1}, {1, 1}, {0, 0}}, 3, 3,
     {0x3f2aaaab, 0x3f2aaaab}},
};

TEST(SelectionCenter, MeanOfTheSelectedCorners) {
    for (const MeanRow& row : kMeanRows) {
        SCOPED_TRACE(row.name);
        SelectionCenter center = {0, 0, 0};
        for (int i = 0; i < row.cornerCount; ++i) {
            AccumulateSelection(&center, row.corners[i]);
        }
        FinishSelectionCenter(&center);
        EXPECT_EQ(row.expectedCount, center.count);
        EXPECT_FLOAT_BITS(row.expectedMean.u, center.u);
        EXPECT_FLOAT_BITS(row.expectedMean.v, center.v);
    }
}

// The sums are float running sums: 2^24 + 1 is lost, as a float adder loses it.
TEST(SelectionCenter, SumsRoundToFloatAtEveryStep) {
    SelectionCenter center = {0, 0, 0};
    AccumulateSelection(&center, {16777216.0f, 0});
    AccumulateSelection(&center, {1.0f, 0});
    AccumulateSelection(&center, {1.0f, 0});
    EXPECT_EQ(3, center.count);
    EXPECT_FLOAT_BITS(FloatBits(16777216.0f), center.u);
}

// A host may leave the x87 unit at 53 bits and SSE rounding toward zero; the
// arithmetic between Enter and Leave gives the same bits, and the host's settings come
// back afterwards.
TEST(ExactArithmetic, HostRoundingSettingsDoNotChangeTheBits) {
    FloatingPointControl original;
    EnterExactArithmetic(&original);
    LeaveExactArithmetic(&original);

    FloatingPointControl hostile = original;
    hostile.x87ControlWord = (uint16_t)((original.x87ControlWord & ~0x0F00) | 0x0200 | 0x0C00);
    hostile.sseControlStatus = (original.sseControlStatus & ~0x6000u) | 0x6000u | 0x8040u;
    LeaveExactArithmetic(&hostile);  // install the host's settings

    FloatingPointControl saved;
    EnterExactArithmetic(&saved);
    for (const TransformRow& row : kTransformRows) {
        SCOPED_TRACE(row.name);
        TransformParams params = ParamsOf(row);
        UvCoord result = ApplyUvTransform(CornerOf(row), &params);
        EXPECT_FLOAT_BITS(row.expected[kColumn].u, result.u);
        EXPECT_FLOAT_BITS(row.expected[kColumn].v, result.v);
    }
    LeaveExactArithmetic(&saved);

    FloatingPointControl after;
    EnterExactArithmetic(&after);
    LeaveExactArithmetic(&original);
    EXPECT_EQ(hostile.x87ControlWord, after.x87ControlWord);
    EXPECT_EQ(hostile.sseControlStatus & ~0x3Fu, after.sseControlStatus & ~0x3Fu);
}

}  // namespace
