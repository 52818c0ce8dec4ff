// The differential runs cut into blocks, for a build whose arithmetic cannot be linked
// with the reference (the i686 code, which runs in the guest): both sides draw the same
// cases from one start value (tests/reference/cases.h) and print one line per block,
// the generator's state at its start and a digest of every case's inputs and results.
// A block whose lines differ is run again from its state with every case printed, and
// the reference reads those cases back and shows the first difference.
//
// The streams and their seeds are those of tests/reference/differential_test.cpp, so
// that a start value names the same cases there.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "cases.h"

namespace differential {

enum Stream { kWithin, kBeyond, kRotation, kMean, kStreamCount };

// A transform and its corners (kWithin, kBeyond), or a selection and the params its
// corners were drawn near (kMean): corners [first, first + count) of the block.
struct Run {
    reference::Params params;
    long first;
    int count;
};

struct Block {
    Stream stream;
    long index;
    uint64_t state;  // the generator's, at the block's first case
    long cases;      // runs, or angles for kRotation
    std::vector<Run> runs;
    std::vector<reference::Corner> corners;
    std::vector<float> angles;
};

// What one side computed for a block: a corner per corner (kWithin, kBeyond), a
// rotation per angle, a mean per selection.
struct Results {
    std::vector<reference::Corner> corners;
    std::vector<reference::Rotation> rotations;
    std::vector<reference::Mean> means;
};

typedef void (*Compute)(const Block& block, Results* results);

const char* StreamName(Stream stream);
bool StreamNamed(const char* name, Stream* stream);

// Draws a block of `cases` cases from `state`; answers the state after them, the next
// block's.
uint64_t DrawBlock(Stream stream, long index, uint64_t state, long cases, Block* block);

uint64_t Digest(const Block& block, const Results& results);

// Every block of the run for `corners` corners within ten turns (the others in
// proportion, as the native run has them), one line each, after a header line that
// names the run; then "end N".
void WriteDigests(FILE* out, const char* profile, uint64_t start, long corners, Compute compute);

// A block's cases with their results, one line each, then "end N".
void WriteCases(FILE* out, const Block& block, const Results& results);
// Reads them back; false, with a line on stderr, on anything else.
bool ReadCases(FILE* in, Block* block, Results* results);

}  // namespace differential
