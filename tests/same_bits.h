// Results compared as the arithmetic defines them: to the bit, except that any NaN
// matches any NaN, since a NaN's sign and payload are not part of the arithmetic.
#pragma once
#include <math.h>
#include <stdint.h>

#include "float_bits.h"

static inline bool SameFloatBits(uint32_t expected, float actual) {
    return expected == FloatBits(actual) || (isnan(FloatFromBits(expected)) && isnan(actual));
}

static inline bool SameFloat(float expected, float actual) {
    return SameFloatBits(FloatBits(expected), actual);
}
