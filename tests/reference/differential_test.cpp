// The plug-in's arithmetic of one profile (TILVANE_PROFILE_COLUMN: 0 en-311, 1 ja-240)
// against the reference model, bit for bit, on random cases drawn to stress it.
//   TILVANE_DIFFERENTIAL_CORNERS  corners of the within-ten-turns run (default 10,000,000)
//   TILVANE_DIFFERENTIAL_START    the generator's start value (default: from the clock);
//                                 printed, so that any run can be repeated
//   TILVANE_DIFFERENTIAL_RECORD   a file that gets "PROFILE START CORNERS passed|failed"
// A difference is printed as a row ready to paste into the table of
// tests/arithmetic_rows.h, with both profiles' expected bits.
#include <gtest/gtest.h>

#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <iomanip>

#include "cases.h"
#include "float_rounding.h"
#include "number_text.h"
#include "reference.h"
#include "same_bits.h"
#include "uv_transform.h"

namespace {

const reference::Profile kProfile = (reference::Profile)TILVANE_PROFILE_COLUMN;
const char* const kProfileNames[2] = {"en-311", "ja-240"};

uint64_t g_start;
long g_corners;

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = getenv(name);
    return (text != nullptr && *text != '\0') ? (long)strtoull(text, nullptr, 0) : fallback;
}

std::string Literal(float value) {
    char text[48];
    reference::FloatLiteral(value, text, sizeof text);
    return text;
}

struct Tally {
    long corners;
    long differing;
    int printed;
};

// One transform applied to `count` corners the way a run of the command applies it:
// the rotation prepared once, inside the exact-arithmetic section.
void CompareRun(reference::Random* random, const reference::Params& p, int count, bool anyCorner, Tally* tally,
                bool reportEach) {
    TransformParams params = {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    PreparedTransform prepared = PrepareTransform(&params);
    for (int i = 0; i < count; ++i) {
        reference::Corner corner = anyCorner ? reference::DrawAnyCorner(random) : reference::DrawCorner(random, p);
        UvCoord actual = ApplyPreparedTransform({corner.u, corner.v}, &prepared);
        reference::Corner expected = reference::Transform(kProfile, corner, p);
        tally->corners += 1;
        if (SameFloat(expected.u, actual.u) && SameFloat(expected.v, actual.v)) {
            continue;
        }
        tally->differing += 1;
        if (reportEach && tally->printed < 10) {
            tally->printed += 1;
            char name[64];
            snprintf(name, sizeof name, "differential 0x%llx:%ld", (unsigned long long)g_start, tally->corners);
            LeaveExactArithmetic(&host);
            ADD_FAILURE() << kProfileNames[kProfile] << " gave (0x" << std::hex << FloatBits(actual.u) << ", 0x"
                          << FloatBits(actual.v) << "), the reference (0x" << FloatBits(expected.u) << ", 0x"
                          << FloatBits(expected.v) << "). Row:\n"
                          << reference::PasteableRow(name, corner, p);
            EnterExactArithmetic(&host);
        }
    }
    LeaveExactArithmetic(&host);
}

// Every angle of at most ten turns, and the whole float range of the other six values.
TEST(Differential, TransformAgreesWithinTenTurns) {
    reference::Random random = {g_start};
    Tally tally = {0, 0, 0};
    while (tally.corners < g_corners) {
        float angle = reference::AngleWithinTenTurns(&random);
        reference::Params params = reference::DrawParams(&random, angle);
        bool anyCorner = reference::Below(&random, 16) == 0;
        CompareRun(&random, params, reference::kCornersPerTransform, anyCorner, &tally, true);
    }
    printf("%s: %ld corners within ten turns, %ld differ\n", kProfileNames[kProfile], tally.corners, tally.differing);
    EXPECT_EQ(0, tally.differing);
}

// Beyond ten turns the reduction of large arguments decides. Both profiles reduce them
// exactly (the C library's double sine and cosine, and ja-240's own), so these must
// agree too; the rate is printed as well.
TEST(Differential, TransformAgreesBeyondTenTurns) {
    reference::Random random = {g_start ^ reference::kBeyondTenTurnsSeed};
    Tally tally = {0, 0, 0};
    while (tally.corners < g_corners / 20) {
        float angle = reference::AngleBeyondTenTurns(&random);
        reference::Params params = reference::DrawParams(&random, angle);
        CompareRun(&random, params, reference::kCornersPerTransform, false, &tally, true);
    }
    printf("%s: %ld corners beyond ten turns, %ld differ (%.3g%%)\n", kProfileNames[kProfile], tally.corners,
           tally.differing, 100.0 * (double)tally.differing / (double)tally.corners);
    EXPECT_EQ(0, tally.differing);
}

// The cosine and sine a run prepares, for angles within and beyond ten turns. A sine one
// unit off at 64 bits shows in a corner only where the rotated offsets nearly cancel
// and the result lies near a rounding boundary; here it shows at once.
TEST(Differential, PreparedRotationAgrees) {
    reference::Random random = {g_start ^ reference::kPreparedRotationSeed};
    long differing = 0;
    const long kAngles = reference::kPreparedAngles;
    for (long i = 0; i < kAngles; ++i) {
        float angle = (i % 4 == 0) ? reference::AngleBeyondTenTurns(&random) : reference::AngleWithinTenTurns(&random);
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        RotationTerms actual = PrepareRotation(angle);
        LeaveExactArithmetic(&host);
        reference::Rotation expected = reference::PreparedRotation(kProfile, angle);
        if (FloatBits(actual.c) == FloatBits(expected.c) && (long double)actual.s == expected.s) {
            continue;
        }
        if (++differing <= 10) {
            ADD_FAILURE() << kProfileNames[kProfile] << " angle " << Literal(angle) << " (0x" << std::hex
                          << FloatBits(angle) << "): cosine 0x" << FloatBits(actual.c) << ", the reference 0x"
                          << FloatBits(expected.c) << std::dec << "; sine " << std::setprecision(21)
                          << (long double)actual.s << ", the reference " << expected.s;
        }
    }
    printf("%s: %ld angles, %ld differ\n", kProfileNames[kProfile], kAngles, differing);
    EXPECT_EQ(0, differing);
}

// The mean of random selections, from one corner to many thousands.
TEST(Differential, SelectionMeanAgrees) {
    reference::Random random = {g_start ^ reference::kSelectionMeanSeed};
    static reference::Corner corners[reference::kLargestSelection];
    int differing = 0;
    for (int run = 0; run < reference::kSelectionRuns && differing < 10; ++run) {
        int count = run % 10 == 9 ? (int)reference::Below(&random, reference::kLargestSelection)
                                  : (int)reference::Below(&random, 64);
        reference::Params near = reference::DrawParams(&random, 0.0f);
        for (int i = 0; i < count; ++i) {
            corners[i] = reference::DrawCorner(&random, near);
        }
        SelectionCenter actual = {};
        for (int i = 0; i < count; ++i) {
            AccumulateSelection(&actual, {corners[i].u, corners[i].v});
        }
        FinishSelectionCenter(&actual);
        reference::Mean expected = reference::SelectionMean(kProfile, corners, count);
        if (expected.count != actual.count || !SameFloat(expected.u, actual.u) || !SameFloat(expected.v, actual.v)) {
            differing += 1;
            ADD_FAILURE() << "run " << run << " of " << count << " corners: mean (" << actual.u << ", " << actual.v
                          << "), the reference (" << expected.u << ", " << expected.v << ")";
        }
    }
}

// The dialog's texts: what a typed text stores, and the center text of a float. Run in
// a comma-decimal locale where the machine has one, since a host may have set it.
TEST(Differential, FieldTextsAgree) {
    setlocale(LC_ALL, "de_DE.UTF-8");
    reference::Random random = {g_start ^ 0x74657874ull};
    int differing = 0;
    for (int i = 0; i < 300000 && differing < 10; ++i) {
        char text[128];
        reference::DrawFieldText(&random, text, sizeof text);
        double actual = ConvertFieldText(text);
        double expected = reference::FieldTextValue(text);
        if (DoubleBits(actual) != DoubleBits(expected)) {
            differing += 1;
            ADD_FAILURE() << "text \"" << text << "\" reads as " << actual << ", the reference " << expected;
        }
    }
    for (int i = 0; i < 300000 && differing < 10; ++i) {
        float value = FloatFromBits((uint32_t)reference::Next(&random));
        if (!isfinite(value)) {
            continue;
        }
        if (i % 2 == 0) {
            value = (float)((int)reference::Below(&random, 1 << 20) - (1 << 19)) / 128.0f;  // ties at six decimals
        }
        char actual[kFieldTextCapacity];
        FormatCenterText(actual, value);
        std::string expected = reference::CenterText(value);
        if (expected != actual) {
            differing += 1;
            ADD_FAILURE() << "center text of " << Literal(value) << ": \"" << actual << "\", the reference \""
                          << expected << "\"";
        }
    }
    setlocale(LC_ALL, "C");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    reference::Init();
    g_corners = EnvironmentNumber("TILVANE_DIFFERENTIAL_CORNERS", 10000000);
    g_start = (uint64_t)EnvironmentNumber("TILVANE_DIFFERENTIAL_START", (long)time(nullptr));
    printf("differential %s: start value 0x%llx (TILVANE_DIFFERENTIAL_START repeats it), %ld corners\n",
           kProfileNames[kProfile], (unsigned long long)g_start, g_corners);
    int result = RUN_ALL_TESTS();
    // The run's cases and verdict, for the guest's run of the same cases on the i686 code
    // (tests/differential/differential.py), which then needs the reference no more.
    const char* record = getenv("TILVANE_DIFFERENTIAL_RECORD");
    FILE* out = record != nullptr ? fopen(record, "w") : nullptr;
    if (out != nullptr) {
        fprintf(out, "%s 0x%llx %ld %s\n", kProfileNames[kProfile], (unsigned long long)g_start, g_corners,
                result == 0 ? "passed" : "failed");
        fclose(out);
    }
    return result;
}
