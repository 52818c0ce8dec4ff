// The rotation terms that the plug-in's own code prepares, built for every target, so
// that the compiled Windows code and its C runtime's sine and cosine are what is
// measured (all numbers decimal or 0x hex):
//
//   angle_terms FIRST COUNT STRIDE
//       the digest of COUNT angle patterns from FIRST, STRIDE apart; the sweep of every
//       angle compares it with the reference's for the same angles
//   angle_terms check FILE [--runtime-within-a-unit]
//       each angle of FILE against the reference's terms written beside it (the hard
//       angles: angle-sweep-PROFILE expect), the first difference of each printed. With
//       --runtime-within-a-unit, en-311's c and s may also be what a C runtime one unit
//       off the correctly rounded double gives (the file's "near" values): each such
//       angle is printed, and passes
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "float_rounding.h"
#include "rotation_terms.h"
#include "uv_transform.h"

static const char* const kProfileNames[2] = {"en-311", "ja-240"};

static TermBits PreparedTerms(uint32_t angleBits) {
    float angle = FloatFromBits(angleBits);
    double theta = (double)DegreesToRadians(angle);
    RotationTerms rotation = PrepareRotation(angle);
    return BitsOfTerms(theta, rotation.c, (long double)rotation.s);
}

static int Digest(uint32_t first, uint64_t count, uint32_t stride) {
    uint64_t digest = 0;
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t angleBits = AngleAt(first, stride, i);
        digest = FoldTerms(digest, angleBits, PreparedTerms(angleBits));
    }
    LeaveExactArithmetic(&host);
    printf("terms %s first 0x%08x count %llu stride %u digest 0x%016llx\n", kProfileNames[TILVANE_PROFILE_COLUMN],
           (unsigned)first, (unsigned long long)count, (unsigned)stride, (unsigned long long)digest);
    return 0;
}

// The first field in which got differs from want, or nullptr.
static const char* FirstDifference(const TermBits& want, const TermBits& got, char* text, size_t size) {
    if (want.theta != got.theta) {
        snprintf(text, size, "theta: expected 0x%016llx, got 0x%016llx", (unsigned long long)want.theta,
                 (unsigned long long)got.theta);
    } else if (want.c != got.c) {
        snprintf(text, size, "c: expected 0x%08x, got 0x%08x", (unsigned)want.c, (unsigned)got.c);
    } else if (want.sSignExponent != got.sSignExponent || want.sSignificand != got.sSignificand) {
        snprintf(text, size, "s: expected 0x%04x:%016llx, got 0x%04x:%016llx", (unsigned)want.sSignExponent,
                 (unsigned long long)want.sSignificand, (unsigned)got.sSignExponent,
                 (unsigned long long)got.sSignificand);
    } else {
        return nullptr;
    }
    return text;
}

// True where got differs from want only by c or s being one of the near values.
static bool WithinAUnit(const TermBits& want, const TermBits& got, const TermBits near[2]) {
    bool cNear = got.c == want.c || got.c == near[0].c || got.c == near[1].c;
    const TermBits* allowed[3] = {&want, &near[0], &near[1]};
    bool sNear = false;
    for (const TermBits* n : allowed) {
        sNear = sNear || (got.sSignExponent == n->sSignExponent && got.sSignificand == n->sSignificand);
    }
    return got.theta == want.theta && cNear && sNear;
}

// Lines "0xANGLE theta 0xTHETA c 0xC s 0xSIGNEXP:SIGNIFICAND", for en-311 followed by
// "near c 0xBELOW 0xABOVE s BELOW ABOVE", then "end N" with the count of angles, so that
// a file cut short fails.
static int Check(const char* path, bool runtimeWithinAUnit) {
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        fprintf(stderr, "angle_terms: cannot read %s\n", path);
        return 2;
    }
    long angles = 0, differ = 0, promised = -1;
    char line[256];
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    while (fgets(line, sizeof line, file) != nullptr) {
        unsigned angleBits, c, signExponent;
        unsigned long long theta, significand;
        if (sscanf(line, "end %ld", &promised) == 1 || line[0] == '#') {
            continue;
        }
        if (sscanf(line, "%x theta %llx c %x s %x:%llx", &angleBits, &theta, &c, &signExponent, &significand) != 5) {
            printf("%s: not a line of terms: %s", path, line);
            differ += 1;
            continue;
        }
        TermBits want = {theta, c, significand, (uint16_t)signExponent};
        TermBits near[2] = {want, want};
        const char* nearText = strstr(line, " near ");
        unsigned nearSign[2];
        unsigned long long nearSignificand[2];
        if (nearText != nullptr && sscanf(nearText, " near c %x %x s %x:%llx %x:%llx", &near[0].c, &near[1].c,
                                          &nearSign[0], &nearSignificand[0], &nearSign[1], &nearSignificand[1]) == 6) {
            for (int i = 0; i < 2; ++i) {
                near[i].sSignExponent = (uint16_t)nearSign[i];
                near[i].sSignificand = nearSignificand[i];
            }
        }
        TermBits got = PreparedTerms(angleBits);
        char text[160];
        angles += 1;
        if (FirstDifference(want, got, text, sizeof text) != nullptr && runtimeWithinAUnit &&
            WithinAUnit(want, got, near)) {
            printf(
                "angle 0x%08x (%.9g degrees), %s: %s, as from a runtime one unit off the correctly rounded "
                "double (allowed here)\n",
                angleBits, (double)FloatFromBits(angleBits), kProfileNames[TILVANE_PROFILE_COLUMN], text);
        } else if (FirstDifference(want, got, text, sizeof text) != nullptr) {
            differ += 1;
            printf("angle 0x%08x (%.9g degrees), %s: %s\n", angleBits, (double)FloatFromBits(angleBits),
                   kProfileNames[TILVANE_PROFILE_COLUMN], text);
        }
    }
    LeaveExactArithmetic(&host);
    fclose(file);
    printf("hard angles %s: %ld angles of %s (the file promises %ld), %ld differ\n",
           kProfileNames[TILVANE_PROFILE_COLUMN], angles, path, promised, differ);
    return differ == 0 && angles > 0 && angles == promised ? 0 : 1;
}

int main(int argc, char** argv) {
    if ((argc == 3 || (argc == 4 && strcmp(argv[3], "--runtime-within-a-unit") == 0)) &&
        strcmp(argv[1], "check") == 0) {
        return Check(argv[2], argc == 4);
    }
    if (argc != 4) {
        fprintf(stderr,
                "usage: angle_terms FIRST COUNT STRIDE\n       angle_terms check FILE [--runtime-within-a-unit]\n");
        return 2;
    }
    return Digest((uint32_t)strtoull(argv[1], nullptr, 0), strtoull(argv[2], nullptr, 0),
                  (uint32_t)strtoull(argv[3], nullptr, 0));
}
