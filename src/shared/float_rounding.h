// The two conversions between the stored and the working precision, named so that
// every narrowing to float stands out where it happens. Everything else is double
// arithmetic, one rounding per operation (the build forbids contraction into FMA).
#pragma once
#include <stdint.h>
#include <string.h>

static inline double Widen(float value) {
    return (double)value;  // exact
}

static inline float RoundToFloat(double value) {
    return (float)value;  // to nearest, ties to even
}

static inline uint32_t FloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

static inline float FloatFromBits(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static inline uint64_t DoubleBits(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

static inline double DoubleFromBits(uint64_t bits) {
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
