// u and v side by side in the two lanes of one SSE2 register. Every operation on a
// pair (+, −, × as written, and the conversions below) is the same IEEE operation in
// each lane, rounded in each lane on its own: each lane rounds as its axis alone would,
// so a pair gives the very bits of two separate double computations, and pairing halves
// the instructions and nothing else.
#pragma once
#include <emmintrin.h>
#include <string.h>

#include "uv_types.h"

typedef __m128d DoublePair;  // lane 0: u (or what new u needs), lane 1: v
typedef __m128 FloatPair;    // the same, as floats, in the two low lanes

// Two adjacent doubles, lane 0 then lane 1, and back.
static inline DoublePair LoadPair(const double two[2]) {
    return _mm_loadu_pd(two);
}

static inline void StorePair(double two[2], DoublePair pair) {
    _mm_storeu_pd(two, pair);
}

// Two adjacent floats, u then v (a UvCoord, or a center, move or scale of the
// transform), widened: exact.
static inline DoublePair WidenFloats(const float* two) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)two)));
}

// One double in both lanes.
static inline DoublePair BothLanes(double value) {
    return _mm_set1_pd(value);
}

// value in lane 0 and −value in lane 1 (negation is exact).
static inline DoublePair PlusMinus(double value) {
    return _mm_set_pd(-value, value);
}

static inline DoublePair WidenPair(FloatPair two) {
    return _mm_cvtps_pd(two);  // exact
}

static inline FloatPair RoundPairToFloat(DoublePair two) {
    return _mm_cvtpd_ps(two);  // each lane to nearest, ties to even
}

// The two floats as a UvCoord. The values are the register's low 8 bytes either way;
// only the moves differ, each the cheapest for the calling convention: x86-64 returns
// a UvCoord in one register (taken as it stands), i686 in two general registers (filled
// from the lanes one by one, where a copy through memory would realign the stack).
static inline UvCoord AsUvCoord(FloatPair pair) {
#if defined(__x86_64__)
    UvCoord coord;
    memcpy(&coord, &pair, sizeof coord);
#else
    UvCoord coord = {_mm_cvtss_f32(pair), _mm_cvtss_f32(_mm_shuffle_ps(pair, pair, 1))};
#endif
    return coord;
}

// (u, v) becomes (v, u).
static inline DoublePair Crossed(DoublePair pair) {
    return _mm_shuffle_pd(pair, pair, 1);
}

// Each lane of pair that is NaN becomes the largest finite double; every other lane is
// kept (none is above it). MINPD gives its second operand wherever either is NaN: one
// instruction.
static inline DoublePair NaNAsFinite(DoublePair pair) {
    DoublePair largest = _mm_castsi128_pd(_mm_set1_epi64x(0x7FEFFFFFFFFFFFFF));  // DBL_MAX
    return _mm_min_pd(pair, largest);
}
