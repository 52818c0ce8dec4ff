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

// A typed field text: spaces, signs, digits, points, exponents, junk, long texts.
void DrawFieldText(Random* random, char* text, int capacity);

// A C++ initialiser for a float that reads back exactly: a hexadecimal literal.
void FloatLiteral(float value, char* text, int capacity);

}  // namespace reference
