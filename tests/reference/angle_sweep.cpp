// The sweep of typed angles for one profile (TILVANE_PROFILE_COLUMN: 0 en-311,
// 1 ja-240): for each angle pattern, the θ, c and s that a run of the plug-in prepares
// against the reference's, bit for bit. scripts/dev/sweep-angles.py runs it chunk by chunk
// over all 2^32 patterns.
//
//   angle-sweep-PROFILE sweep FIRST COUNT STRIDE
//       compares COUNT angles from FIRST, STRIDE apart; prints a "differ" line with a
//       ready-to-paste row for each differing angle, a "hard" line for each angle the
//       filter left to MPFR, a "sensitive" line for each en-311 angle whose c or s
//       changes with a runtime one unit off (see below), and last a "chunk" line with
//       the counts and the digest of the reference's terms (tests/sweep/rotation_terms.h)
//   angle-sweep-PROFILE list FILE
//       the same for each angle of FILE (hex bits, one a line), straight against MPFR
//   angle-sweep-PROFILE expect FILE
//       the reference's terms of each angle of FILE, for angle_terms check (no plug-in
//       code involved)
//   angle-sweep-PROFILE row BITS...
//       the rows of tests/arithmetic_rows.h's rotation table for these angles (hex bits)
//   angle-sweep-PROFILE check-filter COUNT
//       the filter against MPFR at 300 bits on COUNT random angles: the largest
//       relative error seen, which must stay below the filter's proven bound
//
// The reference's terms: θ from IEEE double operations, each correctly rounded, as the
// reference's MPFR calls are (every 256th angle checks that the two agree); cos θ and
// sin θ from the filter (tests/reference/rotation_filter.cpp) where its bound settles
// the rounding, and from the reference's MPFR everywhere else.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "float_rounding.h"
#include "reference.h"
#include "rotation_filter.h"
#include "rotation_terms.h"
#include "uv_transform.h"

namespace {

const reference::Profile kProfile = (reference::Profile)TILVANE_PROFILE_COLUMN;
const char* const kProfileNames[2] = {"en-311", "ja-240"};

double g_piAsTyped;         // en-311: the float nearest 3.141592, from the reference
double g_radiansPerDegree;  // ja-240: the float nearest 3.141592 / 180, from the reference

struct Expected {
    double theta;
    float c;
    long double s;
    bool filtered;  // sine and cosine hold the filter's values
    reference::Approximation sine;
    reference::Approximation cosine;
    bool hard;  // the filter could not settle the rounding: MPFR did
};

double TypedTheta(float angle) {
    if (kProfile == reference::kEn311) {
        double halfTurns = (double)angle / 180.0;
        return (double)(float)(halfTurns * g_piAsTyped);
    }
    return (double)angle * g_radiansPerDegree;
}

Expected ReferenceTerms(float angle) {
    Expected expected = {TypedTheta(angle), NAN, NAN, false, {0, 0}, {0, 0}, false};
    if (!isfinite(expected.theta)) {
        return expected;  // the sine and cosine of an infinity or a NaN are NaN
    }
    expected.filtered = reference::FilterSineCosine(expected.theta, &expected.sine, &expected.cosine);
    bool settled = expected.filtered;
    if (settled && kProfile == reference::kEn311) {
        float s;
        settled = reference::SettledFloatOfDouble(expected.cosine, &expected.c) &&
                  reference::SettledFloatOfDouble(expected.sine, &s);
        expected.s = s;
    } else if (settled) {
        settled = reference::SettledFloatOfExtended(expected.cosine, &expected.c) &&
                  reference::SettledExtended(expected.sine, &expected.s);
    }
    if (!settled) {
        reference::Rotation rotation = reference::PreparedRotation(kProfile, angle);
        expected.c = rotation.c;
        expected.s = rotation.s;
        expected.hard = true;
    }
    return expected;
}

// cos θ or sin θ rounded once to double, by MPFR.
double CorrectlyRoundedDouble(bool sine, double theta) {
    static mpfr_t x, y;
    static bool ready = false;
    if (!ready) {
        mpfr_init2(x, 53);
        mpfr_init2(y, 53);
        ready = true;
    }
    mpfr_set_d(x, theta, MPFR_RNDN);
    int ternary = sine ? mpfr_sin(y, x, MPFR_RNDN) : mpfr_cos(y, x, MPFR_RNDN);
    mpfr_subnormalize(y, ternary, MPFR_RNDN);
    return mpfr_get_d(y, MPFR_RNDN);
}

// en-311 takes cos θ and sin θ from the C runtime in double and rounds them to float.
// True where a runtime one unit in the last place off the correctly rounded double
// would give another float: the only angles where runtimes can disagree.
bool DependsOnRuntime(bool sine, const Expected& expected) {
    double theta = expected.theta;
    double rounded;
    if (!expected.filtered || !reference::SettledDouble(sine ? expected.sine : expected.cosine, &rounded)) {
        rounded = CorrectlyRoundedDouble(sine, theta);
    }
    float c = (float)rounded;
    return (float)nextafter(rounded, INFINITY) != c || (float)nextafter(rounded, -INFINITY) != c;
}

// A row of the rotation table in tests/arithmetic_rows.h, with both profiles' terms.
void PrintRow(uint32_t angleBits) {
    float angle = FloatFromBits(angleBits);
    printf("row     {\"angle 0x%08x\", %af, {", (unsigned)angleBits, (double)angle);
    for (int column = 0; column < 2; ++column) {
        reference::Profile profile = (reference::Profile)column;
        reference::Rotation rotation = reference::PreparedRotation(profile, angle);
        double theta = reference::DegreesToRadians(profile, angle);
        printf("%s{0x%016llx, 0x%08x, %LaL}", column == 0 ? "" : ", ", (unsigned long long)DoubleBits(theta),
               (unsigned)FloatBits(rotation.c), rotation.s);
    }
    printf("}},\n");
}

double Seconds(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

int Sweep(uint32_t first, uint64_t count, uint32_t stride) {
    double start = Seconds();
    uint64_t digest = 0;
    long differ = 0, hard = 0, sensitive = 0, thetaChecks = 0;
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t angleBits = AngleAt(first, stride, i);
        float angle = FloatFromBits(angleBits);
        Expected expected = ReferenceTerms(angle);
        TermBits want = BitsOfTerms(expected.theta, expected.c, expected.s);
        digest = FoldTerms(digest, angleBits, want);
        if (i % 256 == 0) {
            thetaChecks += 1;
            double theta = reference::DegreesToRadians(kProfile, angle);
            if (DoubleBits(theta) != DoubleBits(expected.theta) && !(isnan(theta) && isnan(expected.theta))) {
                printf("theta 0x%08x: IEEE operations gave %a, the reference's MPFR %a\n", (unsigned)angleBits,
                       expected.theta, theta);
                differ += 1;
            }
        }
        if (expected.hard) {
            hard += 1;
            printf("hard 0x%08x\n", (unsigned)angleBits);
        }
        if (kProfile == reference::kEn311 && isfinite(expected.theta)) {
            bool c = DependsOnRuntime(false, expected);
            bool s = DependsOnRuntime(true, expected);
            if (c || s) {
                sensitive += 1;
                printf("sensitive 0x%08x %s%s\n", (unsigned)angleBits, c ? "c" : "", s ? "s" : "");
            }
        }

        RotationTerms rotation = PrepareRotation(angle);
        double theta = (double)DegreesToRadians(angle);
        TermBits got = BitsOfTerms(theta, rotation.c, (long double)rotation.s);
        if (!SameTerms(want, got)) {
            differ += 1;
            LeaveExactArithmetic(&host);
            printf(
                "differ 0x%08x: %s prepared theta 0x%016llx c 0x%08x s %La, the reference theta 0x%016llx "
                "c 0x%08x s %La\n",
                (unsigned)angleBits, kProfileNames[kProfile], (unsigned long long)got.theta, (unsigned)got.c,
                (long double)rotation.s, (unsigned long long)want.theta, (unsigned)want.c, expected.s);
            PrintRow(angleBits);
            EnterExactArithmetic(&host);
        }
    }
    LeaveExactArithmetic(&host);
    printf(
        "chunk %s first 0x%08x count %llu stride %u digest 0x%016llx differ %ld hard %ld sensitive %ld "
        "theta-checks %ld seconds %.1f\n",
        kProfileNames[kProfile], (unsigned)first, (unsigned long long)count, (unsigned)stride,
        (unsigned long long)digest, differ, hard, sensitive, thetaChecks, Seconds() - start);
    return differ == 0 ? 0 : 1;
}

// The next angle of a list file (one angle's bits in hex a line; '#' starts a comment).
bool NextListedAngle(FILE* file, unsigned* angleBits) {
    char line[256];
    while (fgets(line, sizeof line, file) != nullptr) {
        if (line[0] != '#' && sscanf(line, "%x", angleBits) == 1) {
            return true;
        }
    }
    return false;
}

// The angles of a list, each against the reference's MPFR directly: the hard angles that
// the sweep found (those nearest a rounding boundary), where a fault far below the last
// bit of the sine shows first.
int List(const char* path) {
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        fprintf(stderr, "angle-sweep: cannot read %s\n", path);
        return 2;
    }
    long angles = 0, differ = 0;
    unsigned angleBits;
    while (NextListedAngle(file, &angleBits)) {
        float angle = FloatFromBits(angleBits);
        reference::Rotation rotation = reference::PreparedRotation(kProfile, angle);
        TermBits want = BitsOfTerms(reference::DegreesToRadians(kProfile, angle), rotation.c, rotation.s);
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        RotationTerms prepared = PrepareRotation(angle);
        double theta = (double)DegreesToRadians(angle);
        LeaveExactArithmetic(&host);
        TermBits got = BitsOfTerms(theta, prepared.c, (long double)prepared.s);
        angles += 1;
        if (!SameTerms(want, got)) {
            differ += 1;
            printf("differ 0x%08x: %s prepared c 0x%08x s %La, the reference c 0x%08x s %La\n", angleBits,
                   kProfileNames[kProfile], (unsigned)got.c, (long double)prepared.s, (unsigned)want.c, rotation.s);
            PrintRow(angleBits);
        }
    }
    fclose(file);
    printf("list %s: %ld angles of %s, %ld differ\n", kProfileNames[kProfile], angles, path, differ);
    return differ == 0 && angles > 0 ? 0 : 1;
}

// The reference's terms of each angle of a list, as tests/sweep/angle_terms.cpp reads
// them: the expected side of the hard angles on every target.
int Expect(const char* path) {
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        fprintf(stderr, "angle-sweep: cannot read %s\n", path);
        return 2;
    }
    printf("# The reference's rotation terms of %s's angles for %s (angle-sweep expect)\n", path,
           kProfileNames[kProfile]);
    long angles = 0;
    unsigned angleBits;
    while (NextListedAngle(file, &angleBits)) {
        float angle = FloatFromBits(angleBits);
        reference::Rotation rotation = reference::PreparedRotation(kProfile, angle);
        TermBits want = BitsOfTerms(reference::DegreesToRadians(kProfile, angle), rotation.c, rotation.s);
        printf("0x%08x theta 0x%016llx c 0x%08x s 0x%04x:%016llx", angleBits, (unsigned long long)want.theta,
               (unsigned)want.c, (unsigned)want.sSignExponent, (unsigned long long)want.sSignificand);
        if (kProfile == reference::kEn311 && isfinite(want.theta)) {
            // en-311's c and s as a runtime one unit below and above the correctly rounded
            // double would give them: what a runtime within a unit may make of them.
            double theta = reference::DegreesToRadians(kProfile, angle);
            double c = CorrectlyRoundedDouble(false, theta), sine = CorrectlyRoundedDouble(true, theta);
            TermBits below = BitsOfTerms(theta, (float)nextafter(c, -INFINITY), (float)nextafter(sine, -INFINITY));
            TermBits above = BitsOfTerms(theta, (float)nextafter(c, INFINITY), (float)nextafter(sine, INFINITY));
            printf(" near c 0x%08x 0x%08x s 0x%04x:%016llx 0x%04x:%016llx", (unsigned)below.c, (unsigned)above.c,
                   (unsigned)below.sSignExponent, (unsigned long long)below.sSignificand, (unsigned)above.sSignExponent,
                   (unsigned long long)above.sSignificand);
        }
        printf("\n");
        angles += 1;
    }
    fclose(file);
    printf("end %ld\n", angles);
    return angles > 0 ? 0 : 1;
}

// |approximation − exact| / |exact| in bits (log2), by MPFR at 300 bits.
double ErrorBits(const reference::Approximation& value, bool sine, double theta) {
    mpfr_t exact, approx;
    mpfr_inits2(300, exact, approx, (mpfr_ptr)0);
    mpfr_set_d(approx, theta, MPFR_RNDN);
    if (sine) {
        mpfr_sin(exact, approx, MPFR_RNDN);
    } else {
        mpfr_cos(exact, approx, MPFR_RNDN);
    }
    mpfr_set_d(approx, value.hi, MPFR_RNDN);
    mpfr_add_d(approx, approx, value.lo, MPFR_RNDN);
    mpfr_sub(approx, approx, exact, MPFR_RNDN);
    mpfr_div(approx, approx, exact, MPFR_RNDN);
    mpfr_abs(approx, approx, MPFR_RNDN);
    double bits = mpfr_zero_p(approx) ? -300.0 : log2(mpfr_get_d(approx, MPFR_RNDN));
    mpfr_clears(exact, approx, (mpfr_ptr)0);
    return bits;
}

int CheckFilter(long count) {
    uint64_t state = 0x616e676c65ull;
    double worst = -1000;
    uint32_t worstAngle = 0;
    long refused = 0;
    for (long i = 0; i < count; ++i) {
        state = Mix(state + 0x9e3779b97f4a7c15ull);
        uint32_t angleBits = (uint32_t)state;
        // Half the angles within ten turns, where reduction cancels most.
        if (i % 2 == 0) {
            angleBits = FloatBits((float)((double)(state >> 32) / 4294967296.0 * 7200.0 - 3600.0));
        }
        double theta = TypedTheta(FloatFromBits(angleBits));
        reference::Approximation sine, cosine;
        if (!isfinite(theta)) {
            continue;
        }
        if (!reference::FilterSineCosine(theta, &sine, &cosine)) {
            refused += 1;
            continue;
        }
        for (int which = 0; which < 2; ++which) {
            double bits = ErrorBits(which ? sine : cosine, which == 1, theta);
            if (bits > worst) {
                worst = bits;
                worstAngle = angleBits;
            }
        }
    }
    double bound = log2(reference::kFilterBound);
    printf("check-filter %s: %ld angles, %ld refused, largest relative error 2^%.2f (angle 0x%08x), bound 2^%.0f\n",
           kProfileNames[kProfile], count, refused, worst, (unsigned)worstAngle, bound);
    return worst < bound ? 0 : 1;
}

int Usage(void) {
    fprintf(stderr,
            "usage: angle-sweep sweep FIRST COUNT STRIDE\n"
            "       angle-sweep list FILE\n"
            "       angle-sweep expect FILE\n"
            "       angle-sweep row BITS...\n"
            "       angle-sweep check-filter COUNT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    reference::Init();
    reference::InitFilter();
    g_piAsTyped = reference::DegreesToRadians(reference::kEn311, 180.0f);
    g_radiansPerDegree = reference::DegreesToRadians(reference::kJa240, 1.0f);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 5 && strcmp(argv[1], "sweep") == 0) {
        return Sweep((uint32_t)strtoull(argv[2], nullptr, 0), strtoull(argv[3], nullptr, 0),
                     (uint32_t)strtoull(argv[4], nullptr, 0));
    }
    if (argc >= 3 && strcmp(argv[1], "row") == 0) {
        for (int i = 2; i < argc; ++i) {
            PrintRow((uint32_t)strtoul(argv[i], nullptr, 16));
        }
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "list") == 0) {
        return List(argv[2]);
    }
    if (argc == 3 && strcmp(argv[1], "expect") == 0) {
        return Expect(argv[2]);
    }
    if (argc == 3 && strcmp(argv[1], "check-filter") == 0) {
        return CheckFilter(strtol(argv[2], nullptr, 0));
    }
    return Usage();
}
