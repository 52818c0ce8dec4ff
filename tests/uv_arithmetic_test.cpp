// The arithmetic to the bit, for the profile this program is built against
// (TILVANE_PROFILE_COLUMN: 0 for en-311, 1 for ja-240). Expected values are float bit
// patterns; on failure both sides are printed in decimal and hex.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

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

#define EXPECT_FLOAT_BITS(expected, actual) EXPECT_EQ(Describe(expected), Describe(FloatBits(actual)))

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
    const UvCoord corners[] = {{0.1f, 0.2f},    {-3.5f, 1e-8f}, {1e30f, -7.0f}, {0, 0}, {1.0f / 3.0f, 2.0f / 3.0f},
                               {-1e-40f, 3e38f}};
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

// A run prepares its transform once and applies it to every corner: prepared for one
// row's transform, it must give every row of that same transform its bits.
TEST(ApplyUvTransform, TransformPreparedOnceServesEveryCorner) {
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    for (const TransformRow& first : kTransformRows) {
        TransformParams firstParams = ParamsOf(first);
        PreparedTransform prepared = PrepareTransform(&firstParams);
        for (const TransformRow& row : kTransformRows) {
            TransformParams params = ParamsOf(row);
            if (memcmp(&params, &firstParams, sizeof params) != 0) {
                continue;
            }
            UvCoord result = ApplyPreparedTransform(CornerOf(row), &prepared);
            SCOPED_TRACE(row.name);
            EXPECT_FLOAT_BITS(row.expected[kColumn].u, result.u);
            EXPECT_FLOAT_BITS(row.expected[kColumn].v, result.v);
        }
    }
    LeaveExactArithmetic(&host);
}

// The radian angle of 90 and of a million degrees, as bits: en-311's (degrees / 180) ×
// the float nearest 3.141592 (0x1.921fbp+1), rounded to float; ja-240's degrees × the
// float nearest 3.141592 / 180 (0x3C8EFA33), in double.
TEST(DegreesToRadians, UsesTheProfilesPi) {
    const uint64_t expected90[2] = {0x3ff921fb00000000ull, 0x3ff921faf7000000ull};
    const uint64_t expectedMillion[2] = {0x40d10b5280000000ull, 0x40d10b5279658000ull};
    EXPECT_EQ(expected90[kColumn], DoubleBits((double)DegreesToRadians(90.0f)));
    EXPECT_EQ(expectedMillion[kColumn], DoubleBits((double)DegreesToRadians(1e6f)));
}

// θ, c and s as a run prepares them, against the rotation rows.
std::string DescribeExtended(long double value) {
    char text[64];
    snprintf(text, sizeof text, "%La", value);
    return text;
}

TEST(PrepareRotation, RowsHoldToTheBit) {
    for (const RotationRow& row : kRotationRows) {
        SCOPED_TRACE(row.name);
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        double theta = (double)DegreesToRadians(row.angle);
        RotationTerms rotation = PrepareRotation(row.angle);
        LeaveExactArithmetic(&host);
        const RotationBits& expected = row.expected[kColumn];
        EXPECT_EQ(expected.theta, DoubleBits(theta)) << "theta " << theta;
        EXPECT_FLOAT_BITS(expected.c, rotation.c);
        EXPECT_EQ(DescribeExtended(expected.s), DescribeExtended((long double)rotation.s));
    }
}

// The mean: running sums in double, then one division (en-311) or one multiplication by
// the reciprocal (ja-240); where the sums are small and exact both give the float nearest
// to sum / count.
struct MeanRow {
    const char* name;
    UvCoord corners[4];
    int cornerCount;
    int32_t expectedCount;
    ExpectedCorner expectedMean;
};

const MeanRow kMeanRows[] = {
    {"three corners: (0,0) (1,0) (1,1)", {{0, 0}, {1, 0}, {1, 1}}, 3, 3, {0x3f2aaaab, 0x3eaaaaab}},
    {"nothing selected", {}, 0, 0, {kZero, kZero}},
    {"two corners (0,0) (1,0)", {{0, 0}, {1, 0}}, 2, 2, {kHalf, kZero}},
    {"a corner added twice counts twice", {{1, 1}, {1, 1}, {0, 0}}, 3, 3, {0x3f2aaaab, 0x3f2aaaab}},
};

TEST(SelectionCenter, MeanOfTheSelectedCorners) {
    for (const MeanRow& row : kMeanRows) {
        SCOPED_TRACE(row.name);
        SelectionCenter center = {};
        for (int i = 0; i < row.cornerCount; ++i) {
            AccumulateSelection(&center, row.corners[i]);
        }
        FinishSelectionCenter(&center);
        EXPECT_EQ(row.expectedCount, center.count);
        EXPECT_FLOAT_BITS(row.expectedMean.u, center.u);
        EXPECT_FLOAT_BITS(row.expectedMean.v, center.v);
    }
}

// Large selections keep their true mean. Float running sums drift
// in the digits the dialog shows: the rows say what they gave.
struct LargeSelectionRow {
    const char* name;
    int count;
    float (*u)(int i);
    float (*v)(int i);
    RowBits expected[2];  // en-311, ja-240
};

// clang-format off
float PointOne(int) { return 0.1f; }
float PointSeven(int) { return 0.7f; }
float PointThree(int) { return 0.3f; }
// u spread over [0.6, 0.7) in steps of 10^-6, like an island of a texture.
// 244 corners at 0x1.e03978p-1 and one at 0x1.7b32p-10: the double sum is exact, and
// en-311's division by the count and ja-240's multiplication by its reciprocal round
// to neighbouring floats. This row pins each profile's way of dividing.
float Lopsided(int i) { return i < 244 ? 0x1.e03978p-1f : 0x1.7b32p-10f; }
float Island(int i) { return RoundToFloat(0.6 + (double)((uint64_t)i * 7919u % 99991u) / 1e6); }

const LargeSelectionRow kLargeSelections[] = {
    // Float sums gave (0.100004, 0.699972).
    {"4,000 corners at (0.1, 0.7), a column on a seam", 4000, PointOne, PointSeven,
     {{0x3dcccccd, 0x3f333333}, {0x3dcccccd, 0x3f333333}}},
    // Float sums gave 0.299962.
    {"20,000 corners at u 0.3", 20000, PointThree, PointThree, {{0x3e99999a, 0x3e99999a}, {0x3e99999a, 0x3e99999a}}},
    // Float sums gave 0.650238; the true mean is 0.649994919 (an exact sum of fractions).
    {"1,000,000 corners of an island in [0.6, 0.7)", 1000000, Island, PointSeven,
     {{0x3f266611, 0x3f333333}, {0x3f266611, 0x3f333333}}},
    {"245 corners whose mean each profile divides its own way", 245, Lopsided, Lopsided,
     {{0x3f6f223a, 0x3f6f223a}, {0x3f6f223b, 0x3f6f223b}}},
};
// clang-format on

TEST(SelectionCenter, LargeSelectionsKeepTheTrueMean) {
    for (const LargeSelectionRow& row : kLargeSelections) {
        SCOPED_TRACE(row.name);
        SelectionCenter center = {};
        for (int i = 0; i < row.count; ++i) {
            AccumulateSelection(&center, {row.u(i), row.v(i)});
        }
        FinishSelectionCenter(&center);
        EXPECT_EQ(row.count, center.count);
        EXPECT_FLOAT_BITS(row.expected[kColumn].u, center.u);
        EXPECT_FLOAT_BITS(row.expected[kColumn].v, center.v);
    }
}

// Above 2^24 corners the count is no longer exact in float: en-311 divides by the count
// rounded to float (16,777,217 becomes 16,777,216 and 16,777,219 becomes 16,777,220),
// ja-240 multiplies by the reciprocal of the exact count. Every corner at the same value,
// so the double sum is exact and the true mean is that value; the expected bits are the
// exact quotients rounded as each profile rounds them. The selection center is given its
// sums and count directly: adding the corners one by one gives the same sums.
struct CountedMeanRow {
    const char* name;
    int32_t count;
    float u;
    float v;
    RowBits expected[2];  // en-311, ja-240
};

const CountedMeanRow kCountedMeanRows[] = {
    {"16,777,217 corners at (0.75, 0.3)",
     16777217,
     0.75f,
     0x1.333334p-2f,
     {{0x3f400001, 0x3e99999b}, {0x3f400000, 0x3e99999a}}},
    {"16,777,219 corners at (0.75, 0.1)",
     16777219,
     0.75f,
     0x1.99999ap-4f,
     {{0x3f3fffff, 0x3dcccccc}, {0x3f400000, 0x3dcccccd}}},
};

TEST(SelectionCenter, MeanAboveTwoToThe24Corners) {
    for (const CountedMeanRow& row : kCountedMeanRows) {
        SCOPED_TRACE(row.name);
        SelectionCenter center = {};
        center.count = row.count;
        center.sumU = Widen(row.u) * (double)row.count;  // exact: 24 bits times 25
        center.sumV = Widen(row.v) * (double)row.count;
        FinishSelectionCenter(&center);
        EXPECT_EQ(row.count, center.count);
        EXPECT_FLOAT_BITS(row.expected[kColumn].u, center.u);
        EXPECT_FLOAT_BITS(row.expected[kColumn].v, center.v);
    }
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

    // Only the plug-in's own call runs here: it must install its settings itself.
    const size_t kRows = sizeof kTransformRows / sizeof kTransformRows[0];
    UvCoord results[kRows];
    for (size_t i = 0; i < kRows; ++i) {
        TransformParams params = ParamsOf(kTransformRows[i]);
        results[i] = ApplyUvTransform(CornerOf(kTransformRows[i]), &params);
    }
    FloatingPointControl after;
    EnterExactArithmetic(&after);  // reads what the host's settings are now
    LeaveExactArithmetic(&original);

    for (size_t i = 0; i < kRows; ++i) {
        SCOPED_TRACE(kTransformRows[i].name);
        EXPECT_FLOAT_BITS(kTransformRows[i].expected[kColumn].u, results[i].u);
        EXPECT_FLOAT_BITS(kTransformRows[i].expected[kColumn].v, results[i].v);
    }
    EXPECT_EQ(hostile.x87ControlWord, after.x87ControlWord);
    EXPECT_EQ(hostile.sseControlStatus & ~0x3Fu, after.sseControlStatus & ~0x3Fu);
}

}  // namespace
