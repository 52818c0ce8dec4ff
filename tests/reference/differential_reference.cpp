// tilvane-differential: the reference's side of the differential runs cut into blocks
// (tests/differential/blocks.h), for a build whose arithmetic runs elsewhere:
//
//   tilvane-differential digests PROFILE START CORNERS FILE
//       each block's line with the digest of the reference's results
//   tilvane-differential rows PROFILE FILE [--runtime-within-a-unit]
//       a block's cases with the plug-in's results (differential_blocks block), each
//       against the reference; the first differences are printed, a corner as a row
//       ready to paste into tests/arithmetic_rows.h. With --runtime-within-a-unit,
//       en-311's result may also be what a C runtime one unit off the correctly
//       rounded double cosine or sine gives: each such case is printed, and passes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "blocks.h"
#include "reference.h"
#include "same_bits.h"

using namespace reference;

namespace {

// Set once in main, before any work, and read by the computing and comparing functions. Compute is
// handed to WriteDigests as a callback whose parameters carry no profile, so the choice has to
// reach it this way.
Profile g_profile;

void Compute(const differential::Block& block, differential::Results* results) {
    results->corners.assign(block.corners.size(), Corner());
    results->rotations.clear();
    results->means.clear();
    for (float angle : block.angles) {
        results->rotations.push_back(PreparedRotation(g_profile, angle));
    }
    for (const differential::Run& run : block.runs) {
        // In a mean block a run is one selection and yields one mean. Its corners are inputs only,
        // so results->corners keeps default values there.
        if (block.stream == differential::kMean) {
            results->means.push_back(SelectionMean(g_profile, &block.corners[run.first], run.count));
            continue;
        }
        // k counts through the whole block, not the run: a run with first 32 and count 16 fills
        // results 32 to 47, all with that run's params.
        for (long k = run.first; k < run.first + run.count; ++k) {
            results->corners[k] = Transform(g_profile, block.corners[k], run.params);
        }
    }
}

bool SameCorner(Corner expected, Corner actual) {
    return SameFloat(expected.u, actual.u) && SameFloat(expected.v, actual.v);
}

// The cosine is compared as a float by SameFloat, the sine in its wider type by value. Since NaN
// never equals itself, the second half of the test accepts a NaN on both sides; a NaN on one side
// only is a difference.
bool SameRotation(const Rotation& expected, const Rotation& actual) {
    return SameFloat(expected.c, actual.c) &&
           (expected.s == actual.s || (expected.s != expected.s && actual.s != actual.s));
}

// en-311's corner as from a runtime whose cosine or sine is one unit off.
bool CornerWithinAUnit(Corner corner, const Params& p, Corner actual) {
    RuntimeTerms terms = En311RuntimeTerms(p.angle);
    // Tries all nine pairings of the three cosines and three sines, since the runtime may be off
    // in either or both. One pairing must explain u and v together; u from one and v from another
    // does not count.
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 3; ++s) {
            if (SameCorner(TransformEn311WithTerms(corner, p, terms.c[c], terms.s[s]), actual)) {
                return true;
            }
        }
    }
    return false;
}

// The same nine pairings, held against the prepared terms themselves instead of a transformed
// corner.
bool RotationWithinAUnit(float angle, const Rotation& actual) {
    RuntimeTerms terms = En311RuntimeTerms(angle);
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 3; ++s) {
            if (SameRotation({terms.c[c], terms.s[s]}, actual)) {
                return true;
            }
        }
    }
    return false;
}

const char* ProfileName(void) {
    return g_profile == kEn311 ? "en-311" : "ja-240";
}

// One tally runs through all comparisons of a block, so rotations and corners share the limit on
// printed differences.
struct Tally {
    long cases;
    // Excludes the cases counted in withinAUnit; this number alone decides the exit status.
    long differing;
    long withinAUnit;
};

// Prints the first ten differences; a case that a runtime one unit off explains is
// printed and counted apart where that is allowed.
void Report(Tally* tally, bool withinAUnit, const char* text) {
    if (withinAUnit) {
        tally->withinAUnit += 1;
        // Not subject to the limit of ten: each allowed case is printed.
        printf("difference: %s, as from a runtime one unit off the correctly rounded double (allowed here)\n", text);
    } else if (++tally->differing <= 10) {
        printf("%s: %s\n", tally->differing == 1 ? "first difference" : "difference", text);
    }
}

void CompareCorners(const differential::Block& block, const differential::Results& actual,
                    const differential::Results& expected, bool allowUnit, Tally* tally) {
    for (const differential::Run& run : block.runs) {
        for (long k = run.first; k < run.first + run.count; ++k) {
            tally->cases += 1;
            Corner want = expected.corners[k], got = actual.corners[k];
            if (SameCorner(want, got)) {
                continue;
            }
            char name[96], text[1024];
            // The number after the colon is the corner's index in the block, which with the stream
            // and state identifies the case.
            snprintf(name, sizeof name, "differential %s 0x%llx:%ld", differential::StreamName(block.stream),
                     (unsigned long long)block.state, k);
            snprintf(text, sizeof text, "%s gave (0x%08x, 0x%08x), the reference (0x%08x, 0x%08x). Row:\n%s",
                     ProfileName(), (unsigned)FloatBits(got.u), (unsigned)FloatBits(got.v), (unsigned)FloatBits(want.u),
                     (unsigned)FloatBits(want.v), PasteableRow(name, block.corners[k], run.params).c_str());
            // The nine extra transforms are computed only for a corner that already differs, and
            // only where the allowance is on.
            Report(tally, allowUnit && CornerWithinAUnit(block.corners[k], run.params, got), text);
        }
    }
}

void CompareRotations(const differential::Block& block, const differential::Results& actual,
                      const differential::Results& expected, bool allowUnit, Tally* tally) {
    for (size_t i = 0; i < block.angles.size(); ++i) {
        tally->cases += 1;
        const Rotation& want = expected.rotations[i];
        const Rotation& got = actual.rotations[i];
        if (SameRotation(want, got)) {
            continue;
        }
        char text[512];
        snprintf(text, sizeof text,
                 "%s angle %a (0x%08x): cosine 0x%08x, the reference 0x%08x; sine %.21Lg, the "
                 "reference %.21Lg",
                 ProfileName(), (double)block.angles[i], (unsigned)FloatBits(block.angles[i]),
                 (unsigned)FloatBits(got.c), (unsigned)FloatBits(want.c), got.s, want.s);
        Report(tally, allowUnit && RotationWithinAUnit(block.angles[i], got), text);
    }
}

void CompareMeans(const differential::Block& block, const differential::Results& actual,
                  const differential::Results& expected, Tally* tally) {
    for (size_t i = 0; i < block.runs.size(); ++i) {
        tally->cases += 1;
        const Mean& want = expected.means[i];
        const Mean& got = actual.means[i];
        if (want.count == got.count && SameFloat(want.u, got.u) && SameFloat(want.v, got.v)) {
            continue;
        }
        char text[256];
        snprintf(text, sizeof text,
                 "%s selection %zu of the block, %d corners: mean (0x%08x, 0x%08x) of %d, the "
                 "reference (0x%08x, 0x%08x) of %d",
                 ProfileName(), i, block.runs[i].count, (unsigned)FloatBits(got.u), (unsigned)FloatBits(got.v),
                 (int)got.count, (unsigned)FloatBits(want.u), (unsigned)FloatBits(want.v), (int)want.count);
        // No allowance here: a mean is taken without any angle, so a runtime's cosine or sine
        // cannot explain a difference.
        Report(tally, false, text);
    }
}

// Returns 0 when nothing differs beyond the allowance, 1 when something does, and 2 when the file
// cannot be opened or its cases cannot be read.
int Rows(const char* path, bool allowUnit) {
    FILE* in = fopen(path, "r");
    if (in == nullptr) {
        fprintf(stderr, "tilvane-differential: cannot read %s\n", path);
        return 2;
    }
    differential::Block block;
    differential::Results actual, expected;
    bool read = differential::ReadCases(in, &block, &actual);
    fclose(in);
    if (!read) {
        return 2;
    }
    Compute(block, &expected);
    Tally tally = {0, 0, 0};
    // Does nothing for a block without angles. The allowance needs en-311 as well as the flag, so
    // with ja-240 the flag changes nothing.
    CompareRotations(block, actual, expected, allowUnit && g_profile == kEn311, &tally);
    if (block.stream == differential::kMean) {
        CompareMeans(block, actual, expected, &tally);
    } else {
        CompareCorners(block, actual, expected, allowUnit && g_profile == kEn311, &tally);
    }
    printf("block %s %ld (state 0x%llx) %s: %ld cases, %ld differ, %ld within a unit of the runtime\n",
           differential::StreamName(block.stream), block.index, (unsigned long long)block.state, ProfileName(),
           tally.cases, tally.differing, tally.withinAUnit);
    return tally.differing == 0 ? 0 : 1;
}

int Usage(void) {
    fprintf(stderr,
            "usage: tilvane-differential digests en-311|ja-240 START CORNERS FILE\n"
            "       tilvane-differential rows en-311|ja-240 FILE [--runtime-within-a-unit]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Init();
    // The argument count is tested first, so argv[2] is read only when it exists.
    if (argc < 3 || (strcmp(argv[2], "en-311") != 0 && strcmp(argv[2], "ja-240") != 0)) {
        return Usage();
    }
    g_profile = strcmp(argv[2], "en-311") == 0 ? kEn311 : kJa240;
    if (argc == 6 && strcmp(argv[1], "digests") == 0) {
        FILE* out = fopen(argv[5], "w");
        if (out == nullptr) {
            fprintf(stderr, "tilvane-differential: cannot write %s\n", argv[5]);
            return 1;
        }
        // Base 0 lets START and CORNERS be written in decimal or with 0x: 0x10 reads as 16.
        differential::WriteDigests(out, argv[2], strtoull(argv[3], nullptr, 0), strtol(argv[4], nullptr, 0), Compute);
        // Closing flushes what is still buffered, so a failed write may show only here; it must
        // not end as success.
        return fclose(out) == 0 ? 0 : 1;
    }
    // A fifth argument other than the flag falls through to the usage text, so inside this branch
    // argc == 5 means the flag was given.
    if ((argc == 4 || (argc == 5 && strcmp(argv[4], "--runtime-within-a-unit") == 0)) && strcmp(argv[1], "rows") == 0) {
        return Rows(argv[3], argc == 5);
    }
    return Usage();
}
