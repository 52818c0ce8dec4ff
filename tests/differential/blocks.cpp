/*
 * Draws blocks of differential cases from a generator state, digests or prints them with their
 * results, and reads printed cases back. DrawBlock fills a Block and returns the state the next
 * one starts from, so WriteDigests chains the blocks of a stream, while a single block can be
 * drawn again from its printed state alone. The arithmetic comes in through the Compute callback,
 * whose Results must run parallel to the block's corners, angles and runs. WriteCases and
 * ReadCases share one line format, so a change to one needs the same change in the other.
 */
#include "blocks.h"

#include <math.h>
#include <string.h>

#include "rotation_terms.h"

namespace differential {

namespace {

// Indexed by Stream, as are kBlockCases and the seeds in StreamSeed, so all three must keep the
// enum's order. The names are also the words that StreamNamed matches in printed blocks.
const char* const kStreamNames[kStreamCount] = {"within", "beyond", "rotation", "mean"};
// Cases per block: 65,536 corners of transforms, 65,536 angles, ten selections (one of
// them up to kLargestSelection corners).
const long kBlockCases[kStreamCount] = {4096, 4096, 65536, 10};

// Each stream gets its own generator, so the number of cases drawn in one never shifts those of
// another. The seed of kWithin is 0, which leaves the start value as it is.
uint64_t StreamSeed(Stream stream, uint64_t start) {
    const uint64_t kSeeds[kStreamCount] = {0, reference::kBeyondTenTurnsSeed, reference::kPreparedRotationSeed,
                                           reference::kSelectionMeanSeed};
    return start ^ kSeeds[stream];
}

// The cases of a stream for a run of `corners` corners within ten turns: as many
// transforms as reach them, a twentieth of them beyond ten turns.
long StreamCases(Stream stream, long corners) {
    // Both divisions by per round up. If per is 16, 100 corners need (100 + 15) / 16 = 7
    // transforms within ten turns and (5 + 15) / 16 = 1 beyond. Fewer than 20 corners give none
    // beyond, because corners / 20 is already 0. The other two streams have a fixed size whatever
    // corners is.
    const long per = reference::kCornersPerTransform;
    switch (stream) {
    case kWithin:
        return (corners + per - 1) / per;
    case kBeyond:
        return (corners / 20 + per - 1) / per;
    case kRotation:
        return reference::kPreparedAngles;
    default:
        return reference::kSelectionRuns;
    }
}

// A NaN's sign and payload can differ between floating-point units for the same operation, so
// every NaN folds as one pattern. Other values keep their exact bits, and 0 and -0 stay distinct.
uint32_t CanonicalBits(float value) {
    return isnan(value) ? 0x7fc00000u : FloatBits(value);
}

// Mixing after each value makes the digest depend on order as well as content, so both sides must
// fold the same values in the same sequence.
uint64_t FoldFloat(uint64_t digest, float value) {
    return Mix(digest ^ CanonicalBits(value));
}

uint64_t FoldCorner(uint64_t digest, reference::Corner corner) {
    return FoldFloat(FoldFloat(digest, corner.u), corner.v);
}

uint64_t FoldParams(uint64_t digest, const reference::Params& p) {
    const float values[7] = {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
    for (float value : values) {
        digest = FoldFloat(digest, value);
    }
    return digest;
}

// The order of the draws is part of what a start value means: count before params for a selection,
// angle before params for a transform. Adding, dropping or swapping a draw changes every later
// case of the stream.
void DrawRun(Stream stream, reference::Random* random, int runInBlock, Block* block) {
    Run run;
    run.first = (long)block->corners.size();
    bool anyCorner = false;
    if (stream == kMean) {
        // The tenth selection of a block, runInBlock 9, is the one with the large bound. Since
        // kMean has blocks of ten, each full block holds exactly one.
        run.count = runInBlock % 10 == 9 ? (int)reference::Below(random, reference::kLargestSelection)
                                         : (int)reference::Below(random, 64);
        run.params = reference::DrawParams(random, 0.0f);
    } else {
        float angle =
            stream == kWithin ? reference::AngleWithinTenTurns(random) : reference::AngleBeyondTenTurns(random);
        run.params = reference::DrawParams(random, angle);
        // The && short-circuits, so only kWithin spends a draw here. The choice holds for the
        // whole run, not corner by corner.
        anyCorner = stream == kWithin && reference::Below(random, 16) == 0;
        run.count = reference::kCornersPerTransform;
    }
    for (int i = 0; i < run.count; ++i) {
        block->corners.push_back(anyCorner ? reference::DrawAnyCorner(random)
                                           : reference::DrawCorner(random, run.params));
    }
    block->runs.push_back(run);
}

// Bits rather than decimals, so that a value reads back exactly. The order is the one in which
// ReadCases rebuilds Params.
void PrintParams(FILE* out, const reference::Params& p) {
    fprintf(out, "%08x %08x %08x %08x %08x %08x %08x", (unsigned)FloatBits(p.centerU), (unsigned)FloatBits(p.centerV),
            (unsigned)FloatBits(p.moveU), (unsigned)FloatBits(p.moveV), (unsigned)FloatBits(p.scaleU),
            (unsigned)FloatBits(p.scaleV), (unsigned)FloatBits(p.angle));
}

// Leaves the line open: WriteDigests appends the digest, WriteCases only a newline. The header
// pattern in ReadCases has to match this format.
void PrintBlockLine(FILE* out, const Block& block, const char* what) {
    fprintf(out, "%s %s %ld state 0x%016llx cases %ld", what, kStreamNames[block.stream], block.index,
            (unsigned long long)block.state, block.cases);
}

// Builds the value from its bits, with no decimal conversion to round it. For example, 0x3fff with
// 0x8000000000000000 is 1.0. Bytes of the long double past the tenth stay zero.
long double LongDoubleOfBits(unsigned signExponent, unsigned long long significand) {
    unsigned char raw[sizeof(long double)] = {0};
    uint16_t high = (uint16_t)signExponent;
    memcpy(raw, &significand, 8);  // x87 layout: significand, then sign and exponent
    memcpy(raw + 8, &high, 2);
    long double value;
    memcpy(&value, raw, sizeof value);
    return value;
}

bool Refuse(const char* line) {
    fprintf(stderr, "differential: not a line of a block's cases: %s", line);
    return false;
}

}  // namespace

const char* StreamName(Stream stream) {
    return kStreamNames[stream];
}

// Needs an exact match; on an unknown name *stream is left untouched.
bool StreamNamed(const char* name, Stream* stream) {
    for (int s = 0; s < kStreamCount; ++s) {
        if (strcmp(name, kStreamNames[s]) == 0) {
            *stream = (Stream)s;
            return true;
        }
    }
    return false;
}

// Clears the block first, so callers can reuse one. The result depends only on stream, state and
// cases; index is merely recorded.
uint64_t DrawBlock(Stream stream, long index, uint64_t state, long cases, Block* block) {
    block->stream = stream;
    block->index = index;
    block->state = state;
    block->cases = cases;
    block->runs.clear();
    block->corners.clear();
    block->angles.clear();
    reference::Random random = {state};
    for (long i = 0; i < cases; ++i) {
        if (stream == kRotation) {
            // Every fourth angle, starting with the first, lies beyond ten turns: 16,384 in a full
            // block of 65,536.
            block->angles.push_back(i % 4 == 0 ? reference::AngleBeyondTenTurns(&random)
                                               : reference::AngleWithinTenTurns(&random));
        } else {
            DrawRun(stream, &random, (int)i, block);
        }
    }
    return random.state;
}

// Inputs are folded along with results, so a difference in drawing the cases shows up as well as
// one in the arithmetic.
uint64_t Digest(const Block& block, const Results& results) {
    uint64_t digest = Mix(block.state);
    for (size_t i = 0; i < block.angles.size(); ++i) {
        const reference::Rotation& r = results.rotations[i];
        // θ is passed as a constant 0.0 here and in WriteCases, so only c and s are compared.
        digest = FoldTerms(digest, FloatBits(block.angles[i]), BitsOfTerms(0.0, r.c, r.s));
    }
    for (size_t i = 0; i < block.runs.size(); ++i) {
        const Run& run = block.runs[i];
        digest = FoldParams(Mix(digest ^ (uint64_t)run.count), run.params);
        for (long k = run.first; k < run.first + run.count; ++k) {
            digest = FoldCorner(digest, block.corners[k]);
            // A selection has no result per corner, and ReadCases leaves results.corners empty for
            // kMean, so it must not be indexed there.
            if (block.stream != kMean) {
                digest = FoldCorner(digest, results.corners[k]);
            }
        }
        if (block.stream == kMean) {
            const reference::Mean& mean = results.means[i];
            digest = FoldFloat(FoldFloat(Mix(digest ^ (uint32_t)mean.count), mean.u), mean.v);
        }
    }
    return digest;
}

void WriteDigests(FILE* out, const char* profile, uint64_t start, long corners, Compute compute) {
    fprintf(out, "differential %s start 0x%llx corners %ld\n", profile, (unsigned long long)start, corners);
    Block block;
    Results results;
    long blocks = 0;
    for (int s = 0; s < kStreamCount; ++s) {
        Stream stream = (Stream)s;
        reference::Random random = {StreamSeed(stream, start)};
        long total = StreamCases(stream, corners);
        for (long first = 0, index = 0; first < total; first += kBlockCases[s], ++index) {
            // The last block takes what is left: 10,000 transforms make blocks of 4096, 4096 and
            // 1808.
            long cases = total - first < kBlockCases[s] ? total - first : kBlockCases[s];
            // The new state is stored for the next block, while block.state keeps the one this
            // block began with, which is what gets printed.
            random.state = DrawBlock(stream, index, random.state, cases, &block);
            // The same Results serves every block, so the callback has to reset it before filling
            // it.
            compute(block, &results);
            PrintBlockLine(out, block, "block");
            fprintf(out, " digest 0x%016llx\n", (unsigned long long)Digest(block, results));
            blocks += 1;
        }
    }
    fprintf(out, "end %ld\n", blocks);
}

void WriteCases(FILE* out, const Block& block, const Results& results) {
    PrintBlockLine(out, block, "block");
    fprintf(out, "\n");
    long lines = 0;
    for (size_t i = 0; i < block.angles.size(); ++i) {
        TermBits t = BitsOfTerms(0.0, results.rotations[i].c, results.rotations[i].s);
        fprintf(out, "angle %08x c %08x s %04x:%016llx\n", (unsigned)FloatBits(block.angles[i]), (unsigned)t.c,
                (unsigned)t.sSignExponent, (unsigned long long)t.sSignificand);
        lines += 1;
    }
    for (size_t i = 0; i < block.runs.size(); ++i) {
        const Run& run = block.runs[i];
        fprintf(out, "run ");
        PrintParams(out, run.params);
        fprintf(out, " count %d\n", run.count);
        for (long k = run.first; k < run.first + run.count; ++k) {
            reference::Corner c = block.corners[k];
            fprintf(out, "corner %08x %08x", (unsigned)FloatBits(c.u), (unsigned)FloatBits(c.v));
            if (block.stream != kMean) {
                reference::Corner r = results.corners[k];
                fprintf(out, " %08x %08x", (unsigned)FloatBits(r.u), (unsigned)FloatBits(r.v));
            }
            fprintf(out, "\n");
        }
        if (block.stream == kMean) {
            const reference::Mean& m = results.means[i];
            fprintf(out, "mean %d %08x %08x\n", (int)m.count, (unsigned)FloatBits(m.u), (unsigned)FloatBits(m.v));
        }
        // Counts the run line and its corners but not the mean line: a selection of 3 corners
        // prints 5 lines and adds 4. ReadCases counts the same way.
        lines += 1 + run.count;
    }
    fprintf(out, "end %ld\n", lines);
}

bool ReadCases(FILE* in, Block* block, Results* results) {
    char line[256], name[32];
    unsigned long long state;
    if (fgets(line, sizeof line, in) == nullptr ||
        sscanf(line, "block %31s %ld state %llx cases %ld", name, &block->index, &state, &block->cases) != 4 ||
        !StreamNamed(name, &block->stream)) {
        return Refuse(line);
    }
    block->state = state;
    block->runs.clear();
    block->corners.clear();
    block->angles.clear();
    *results = Results();
    // promised stays -1 until the end line is read, so input cut off before that line cannot match
    // the count and is refused.
    long lines = 0, promised = -1;
    while (promised < 0 && fgets(line, sizeof line, in) != nullptr) {
        unsigned v[7], count, signExponent;
        unsigned long long significand;
        int meanCount;
        // Tested before lines is raised, since the end line does not count itself; the continue
        // then ends the loop through its condition.
        if (sscanf(line, "end %ld", &promised) == 1) {
            continue;
        }
        lines += 1;
        if (sscanf(line, "angle %x c %x s %x:%llx", &v[0], &v[1], &signExponent, &significand) == 4) {
            block->angles.push_back(FloatFromBits(v[0]));
            results->rotations.push_back({FloatFromBits(v[1]), LongDoubleOfBits(signExponent, significand)});
        } else if (sscanf(line, "run %x %x %x %x %x %x %x count %u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                          &count) == 8) {
            reference::Params p = {FloatFromBits(v[0]), FloatFromBits(v[1]), FloatFromBits(v[2]), FloatFromBits(v[3]),
                                   FloatFromBits(v[4]), FloatFromBits(v[5]), FloatFromBits(v[6])};
            // A run line comes before its corners, so the corners read so far give its first
            // index: after one run of 16, the next starts at 16.
            block->runs.push_back({p, (long)block->corners.size(), (int)count});
        } else if (block->stream != kMean && sscanf(line, "corner %x %x %x %x", &v[0], &v[1], &v[2], &v[3]) == 4) {
            block->corners.push_back({FloatFromBits(v[0]), FloatFromBits(v[1])});
            results->corners.push_back({FloatFromBits(v[2]), FloatFromBits(v[3])});
        } else if (block->stream == kMean && sscanf(line, "corner %x %x", &v[0], &v[1]) == 2) {
            block->corners.push_back({FloatFromBits(v[0]), FloatFromBits(v[1])});
        } else if (sscanf(line, "mean %d %x %x", &meanCount, &v[0], &v[1]) == 3) {
            results->means.push_back({(int32_t)meanCount, FloatFromBits(v[0]), FloatFromBits(v[1])});
            lines -= 1;  // counted with its run
        } else {
            return Refuse(line);
        }
    }
    if (promised != lines) {
        fprintf(stderr, "differential: %ld lines of cases, the block promises %ld\n", lines, promised);
        return false;
    }
    return true;
}

}  // namespace differential
