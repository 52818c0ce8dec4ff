// The reference model held to bits written down by hand: the worked cases of the
// arithmetic, the profiles' constants, and the dialog's texts. The plug-in's tests hold
// the plug-in to the same bits, so the two can only agree by both being right.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "arithmetic_rows.h"
#include "field_text_rows.h"
#include "reference.h"

namespace {

std::string Hex(uint32_t bits) {
    char text[32];
    snprintf(text, sizeof text, "%.9g (0x%08x)", (double)FloatFromBits(bits), (unsigned)bits);
    return text;
}

std::string Hex64(double value) {
    char text[48];
    snprintf(text, sizeof text, "%.17g (0x%016llx)", value, (unsigned long long)DoubleBits(value));
    return text;
}

TEST(Reference, RotationRowsOfBothProfiles) {
    for (const RotationRow& row : kRotationRows) {
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::string(column == 0 ? "en-311: " : "ja-240: ") + row.name);
            reference::Profile profile = (reference::Profile)column;
            reference::Rotation rotation = reference::PreparedRotation(profile, row.angle);
            double theta = reference::DegreesToRadians(profile, row.angle);
            EXPECT_EQ(row.expected[column].theta, DoubleBits(theta)) << Hex64(theta);
            EXPECT_EQ(Hex(row.expected[column].c), Hex(FloatBits(rotation.c)));
            EXPECT_EQ(row.expected[column].s, rotation.s) << std::hexfloat << rotation.s;
        }
    }
}

TEST(Reference, WorkedCasesOfBothProfiles) {
    for (const TransformRow& row : kTransformRows) {
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::string(column == 0 ? "en-311: " : "ja-240: ") + row.name);
            const RowParams& p = row.params;
            reference::Params params = {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
            reference::Corner result =
                reference::Transform((reference::Profile)column, {row.corner.u, row.corner.v}, params);
            EXPECT_EQ(Hex(row.expected[column].u), Hex(FloatBits(result.u)));
            EXPECT_EQ(Hex(row.expected[column].v), Hex(FloatBits(result.v)));
        }
    }
}

// The profiles' π, as bits: en-311 divides by 180 and multiplies by the float nearest
// to 3.141592 (0x400921FB00000000 widened); ja-240 multiplies by the float nearest to
// 3.141592 / 180 (0x3C8EFA33), two units below the float nearest to π/180.
TEST(Reference, DegreeConstantsHaveTheirBits) {
    EXPECT_EQ(Hex(0x3fc90fd8), Hex(FloatBits((float)reference::DegreesToRadians(reference::kEn311, 90.0f))));
    EXPECT_EQ(Hex64(0x1.1df466p-6), Hex64(reference::DegreesToRadians(reference::kJa240, 1.0f)));
}

// The field texts as the dialog reads them, and the center texts it writes.
TEST(Reference, FieldTexts) {
    for (const FieldTextRow& row : kFieldTextRows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        EXPECT_EQ(Hex64(row.read), Hex64(reference::FieldTextValue(row.text)));
        EXPECT_EQ(Hex(row.stored), Hex(FloatBits(reference::StoredFieldValue(row.text))));
    }
}

TEST(Reference, CenterTexts) {
    const struct {
        float value;
        const char* text;
    } rows[] = {
        {0.25f, "0.250000"},      {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},     {1.0f / 3.0f, "0.333333"},
        {0.0078125f, "0.007812"},  // an exact tie goes to even
        {0.0234375f, "0.023438"}, {-3e38f, "-300000000549775575777803994281145270272.000000"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.text, reference::CenterText(row.value));
    }
}

TEST(Reference, SelectionMean) {
    const reference::Corner third[] = {{0, 0}, {1, 0}, {1, 1}};
    for (int column = 0; column < 2; ++column) {
        reference::Mean mean = reference::SelectionMean((reference::Profile)column, third, 3);
        EXPECT_EQ(3, mean.count);
        EXPECT_EQ(Hex(0x3f2aaaab), Hex(FloatBits(mean.u)));
        EXPECT_EQ(Hex(0x3eaaaaab), Hex(FloatBits(mean.v)));
        reference::Mean none = reference::SelectionMean((reference::Profile)column, third, 0);
        EXPECT_EQ(0, none.count);
        EXPECT_EQ(Hex(0), Hex(FloatBits(none.u)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    reference::Init();
    return RUN_ALL_TESTS();
}
