// Random transforms and corners drawn to stress the arithmetic, not only uniform
// numbers in [0, 1]: corners near and far from the center, huge and tiny magnitudes,
// subnormals and signed zeros, scales near 0 and ±1, angles at and near multiples of
// 90, large angles, near-cancelling sums. The generator is a fixed one of our own, so
// that a start value names the same cases on every machine.
#pragma once
#include <stdint.h>

#include "reference.h"

namespace reference {

struct Random {
    uint64_t state;
};

uint64_t Next(Random* random);
uint32_t Below(Random* random, uint32_t bound);

// |angle| <= 3600 degrees (ten turns), where the plug-in must agree to the bit.
float AngleWithinTenTurns(Random* random);
// |angle| > 3600 degrees up to the largest float.
float AngleBeyondTenTurns(Random* random);

Params DrawParams(Random* random, float angle);
// One corner for `params`; some land near the center, some make the rotated offset
// nearly cancel.
Corner DrawCorner(Random* random, const Params& params);
// Any corner at all: every float class, infinities included.
Corner DrawAnyCorner(Random* random);

// The differential runs' layout: one start value names them all, each run's generator
// starting from it mixed with its own constant, and a transform applied to
// kCornersPerTransform corners as one run of the command applies it.
const uint64_t kBeyondTenTurnsSeed = 0x5a5a5a5aull;
const uint64_t kPreparedRotationSeed = 0x0f0f0f0full;
const uint64_t kSelectionMeanSeed = 0x6d65616eull;
const int kCornersPerTransform = 16;
const long kPreparedAngles = 200000;  // every fourth beyond ten turns
const int kSelectionRuns = 2000;      // every tenth of up to kLargestSelection corners
const int kLargestSelection = 100000;

// A typed field text: spaces, signs, digits, points, exponents, junk, long texts.
void DrawFieldText(Random* random, char* text, int capacity);

}  // namespace reference
