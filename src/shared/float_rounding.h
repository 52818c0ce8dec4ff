// The two conversions between the stored and the working precision, named so that
// every narrowing to float stands out where it happens. Everything else is double
// arithmetic, one rounding per operation (the build forbids contraction into FMA).
#pragma once
#include "float_bits.h"

static inline double Widen(float value) {
    return (double)value;  // exact
}

static inline float RoundToFloat(double value) {
    return (float)value;  // to nearest, ties to even
}
