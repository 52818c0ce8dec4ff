// The plug-in's arithmetic of one profile (TILVANE_PROFILE_COLUMN: 0 en-311, 1 ja-240)
// on the differential runs' cases, block by block (blocks.h), built for every target:
//
//   differential_blocks digests START CORNERS FILE
//       each block's line with the digest of the plug-in's results
//   differential_blocks block STREAM INDEX STATE CASES FILE
//       one block, from its line's index, state and count, with every case and result
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "blocks.h"
#include "uv_transform.h"

namespace {

const char* const kProfileNames[2] = {"en-311", "ja-240"};

// As a run of the command: each transform prepared once, inside the exact-arithmetic
// section, and applied to its corners.
void Compute(const differential::Block& block, differential::Results* results) {
    results->corners.assign(block.corners.size(), reference::Corner());
    results->rotations.clear();
    results->means.clear();
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    for (float angle : block.angles) {
        RotationTerms terms = PrepareRotation(angle);
        results->rotations.push_back({terms.c, (long double)terms.s});
    }
    for (const differential::Run& run : block.runs) {
        if (block.stream == differential::kMean) {
            SelectionCenter center = {};
            for (long k = run.first; k < run.first + run.count; ++k) {
                AccumulateSelection(&center, {block.corners[k].u, block.corners[k].v});
            }
            FinishSelectionCenter(&center);
            results->means.push_back({center.count, center.u, center.v});
            continue;
        }
        const reference::Params& p = run.params;
        TransformParams params = {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
        PreparedTransform prepared = PrepareTransform(&params);
        for (long k = run.first; k < run.first + run.count; ++k) {
            UvCoord result = ApplyPreparedTransform({block.corners[k].u, block.corners[k].v}, &prepared);
            results->corners[k] = {result.u, result.v};
        }
    }
    LeaveExactArithmetic(&host);
}

int Usage(void) {
    fprintf(stderr,
            "usage: differential_blocks digests START CORNERS FILE\n"
            "       differential_blocks block STREAM INDEX STATE CASES FILE\n");
    return 2;
}

FILE* Output(const char* path) {
    FILE* out = fopen(path, "w");
    if (out == nullptr) {
        fprintf(stderr, "differential_blocks: cannot write %s\n", path);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* profile = kProfileNames[TILVANE_PROFILE_COLUMN];
    if (argc == 5 && strcmp(argv[1], "digests") == 0) {
        uint64_t start = strtoull(argv[2], nullptr, 0);
        long corners = strtol(argv[3], nullptr, 0);
        FILE* out = Output(argv[4]);
        if (out == nullptr) {
            return 1;
        }
        differential::WriteDigests(out, profile, start, corners, Compute);
        printf("differential %s: the plug-in's digests of start 0x%llx, %ld corners, in %s\n", profile,
               (unsigned long long)start, corners, argv[4]);
        return fclose(out) == 0 ? 0 : 1;
    }
    differential::Stream stream;
    if (argc == 7 && strcmp(argv[1], "block") == 0 && differential::StreamNamed(argv[2], &stream)) {
        differential::Block block;
        differential::Results results;
        differential::DrawBlock(stream, strtol(argv[3], nullptr, 0), strtoull(argv[4], nullptr, 0),
                                strtol(argv[5], nullptr, 0), &block);
        Compute(block, &results);
        FILE* out = Output(argv[6]);
        if (out == nullptr) {
            return 1;
        }
        differential::WriteCases(out, block, results);
        return fclose(out) == 0 ? 0 : 1;
    }
    return Usage();
}
