// The rotation terms of one angle as plain bits, and a digest of many angles' terms, so
// that a run of the plug-in's code on another target (Windows under Wine, the 32-bit
// build in the guest) can be compared with the reference chunk by chunk.
// Shared by the terms program (any target) and the sweep (natively, over MPFR).
#pragma once
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "float_bits.h"

// θ widened to double, c a float, s at 64 bits (en-311's float sine widened, exactly).
// Any NaN stands for every NaN: sign and payload are not part of the arithmetic.
struct TermBits {
    uint64_t theta;
    uint32_t c;
    uint64_t sSignificand;
    uint16_t sSignExponent;
};

static inline TermBits BitsOfTerms(double theta, float c, long double s) {
    TermBits bits;
    if (isnan(theta)) {
        theta = NAN;
    }
    if (isnan(c)) {
        c = NAN;
    }
    if (isnan(s)) {
        s = NAN;
    }
    bits.theta = DoubleBits(theta);
    bits.c = FloatBits(c);
    unsigned char raw[sizeof(long double)];
    memcpy(raw, &s, sizeof raw);
    memcpy(&bits.sSignificand, raw, 8);  // x87 layout: significand, then sign and exponent
    memcpy(&bits.sSignExponent, raw + 8, 2);
    return bits;
}

static inline bool SameTerms(const TermBits& a, const TermBits& b) {
    return a.theta == b.theta && a.c == b.c && a.sSignificand == b.sSignificand && a.sSignExponent == b.sSignExponent;
}

// SplitMix64's finaliser: every input bit moves every output bit.
static inline uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The digest of a run of angles, in order: each angle's bits and terms folded in.
static inline uint64_t FoldTerms(uint64_t digest, uint32_t angleBits, const TermBits& t) {
    digest = Mix(digest ^ ((uint64_t)angleBits << 16 | t.sSignExponent));
    digest = Mix(digest ^ t.theta);
    digest = Mix(digest ^ t.c);
    return Mix(digest ^ t.sSignificand);
}

// The angles of a chunk: count patterns from first, stride apart, modulo 2^32.
static inline uint32_t AngleAt(uint32_t first, uint32_t stride, uint64_t i) {
    return (uint32_t)(first + (uint64_t)stride * i);
}
