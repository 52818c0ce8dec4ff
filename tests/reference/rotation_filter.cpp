// The sweep's filter: sin θ and cos θ as double-double values with a proven error bound.
//
// The bound. Write u = 2^-53. Every step below either is exact or carries a relative
// error bound from Joldes, Muller and Popescu, "Tight and rigorous error bounds for
// basic building blocks of double-word arithmetic" (2017): Add (their accurate sum of
// two double-words) at most 3u², Mul (their product with an FMA) at most 5u², and a
// constant rounded twice from MPFR (hi, then lo) at most u².
//  1. Reduction, for |θ| >= 0.78 (below, r = θ exactly). θ = m·2^e with m < 2^53. The
//     product of m with a window of five 64-bit words of 2/π gives θ·2/π modulo 4 to
//     at least 255 bits after the point; the words left out above the window add whole
//     multiples of 4, those below it less than 2^-202. The fraction g (|g| <= 1/2, after
//     taking f − 1 for f >= 1/2) is refused when below 2^-81, so that this 2^-202 is
//     within 2^-121 of it; 106 bits of it are kept (2^-105 relative). r = g·π/2 with π/2
//     to u² and one Mul: |r − exact| <= (2^-105 + 2^-121 + u² + 5u²)·|r| < 2^-102·|r|,
//     and |r| <= π/4·(1 + 2^-102).
//  2. Series, in z = r² (one Mul: 5u² + 2·2^-102), by Horner's rule, 15 terms each:
//     sin r = r·Σ (−1)^k z^k/(2k+1)!, cos r = Σ (−1)^k z^k/(2k)!. The first term left
//     out is below 2^-115 of the sum (z <= 0.617). The terms from z^8 on weigh less than
//     2^-49 of the sum and are summed in plain double: within 2^-96 of the sum. Each
//     double-word step S = c + z·S' adds a
//     relative error of at most u² (c) + 3u² (Add) + 5u² (Mul) + ζ (z) on the part z·S',
//     which is at most 0.31 of |c| while |S| >= 0.69·|c| (the terms alternate and shrink
//     by 0.31 or more). So the relative error e of S obeys e <= 9u² + 0.9·2^-102 +
//     0.45·e', which stays below 2^-100.5 over any number of steps, 2^-95.9 with the
//     double tail. The sine's last Mul by r adds 5u² and r's own 2^-102: in all at most
//     2^-95.8 of the value, and cos θ, sin θ are ± sin r or ± cos r exactly.
//  3. The bound used, kFilterBound = 2^-90, is 2^5.8 above that: it absorbs every slip of
//     the argument above, and the ends of the interval (hi + lo ± 2·bound·|hi|, each
//     within 2^-105·|hi| of the exact end) lie outside the true interval.
// No operation here under- or overflows: 2^-160 <= |θ|, every part stays above 2^-500.
// The sweep program's check-filter mode compares this value with MPFR on random angles and
// prints the largest error seen, in bits.
#include "rotation_filter.h"

#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

namespace reference {

const double kFilterBound = 0x1p-90;

namespace {

typedef unsigned __int128 Wide;

const int kTwoOverPiWords = 24;  // 1536 bits: enough for every θ below 2^1000
uint64_t g_twoOverPi[kTwoOverPiWords];
Approximation g_halfPi;
const int kTerms = 15;                      // z^0 to z^14
const int kWideTerms = 8;                   // z^0 to z^7 in double-word arithmetic
Approximation g_sineCoefficient[kTerms];    // (−1)^k / (2k+1)!
Approximation g_cosineCoefficient[kTerms];  // (−1)^k / (2k)!

// a + b exactly (Knuth).
Approximation TwoSum(double a, double b) {
    double sum = a + b;
    double bPart = sum - a;
    double aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

// a + b exactly, for |a| >= |b| or a = 0 (Dekker).
Approximation FastTwoSum(double a, double b) {
    double sum = a + b;
    return {sum, b - (sum - a)};
}

// a × b exactly, with a fused multiply-add.
Approximation TwoProduct(double a, double b) {
    double product = a * b;
    return {product, __builtin_fma(a, b, -product)};
}

// Accurate double-word sum: relative error at most 3u².
Approximation Add(Approximation x, Approximation y) {
    Approximation s = TwoSum(x.hi, y.hi);
    Approximation t = TwoSum(x.lo, y.lo);
    Approximation v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// Double-word product with fused multiply-adds: relative error at most 5u².
Approximation Mul(Approximation x, Approximation y) {
    Approximation c = TwoProduct(x.hi, y.hi);
    double low = x.lo * y.lo;
    low = __builtin_fma(x.hi, y.lo, low);
    low = __builtin_fma(x.lo, y.hi, low);
    return FastTwoSum(c.hi, c.lo + low);
}

Approximation Negated(Approximation x) {
    return {-x.hi, -x.lo};
}

// The nearest double-word to an MPFR value (consumed).
Approximation FromMpfr(mpfr_t value) {
    double hi = mpfr_get_d(value, MPFR_RNDN);
    mpfr_sub_d(value, value, hi, MPFR_RNDN);
    return {hi, mpfr_get_d(value, MPFR_RNDN)};
}

// 128 bits of a little-endian number of six 64-bit words, from bit `low` upwards.
Wide BitsAt(const uint64_t number[6], int low) {
    int word = low / 64;
    int shift = low % 64;
    Wide at[3];
    for (int i = 0; i < 3; ++i) {
        at[i] = word + i < 6 ? number[word + i] : 0;
    }
    Wide bits = at[0] | (at[1] << 64);
    if (shift != 0) {
        bits = (bits >> shift) | (at[2] << (128 - shift));
    }
    return bits;
}

void KeepBitsBelow(uint64_t number[6], int bit) {
    for (int word = 0; word < 6; ++word) {
        int below = bit - 64 * word;  // bits of this word to keep
        number[word] &= below >= 64 ? ~0ull : below <= 0 ? 0 : (1ull << below) - 1;
    }
}

bool BitIsSet(const uint64_t number[6], int bit) {
    return ((number[bit / 64] >> (bit % 64)) & 1) != 0;
}

// |θ| = magnitude >= 0.78: its quadrant (mod 4) and r = θ − quadrant·π/2.
bool Reduce(double magnitude, int* quadrant, Approximation* r) {
    int exponent;
    double mantissa = frexp(magnitude, &exponent);
    uint64_t m = (uint64_t)ldexp(mantissa, 53);  // exact
    int e = exponent - 53;                       // magnitude = m·2^e, e >= -53
    int first = e >= 2 ? (e - 2) / 64 : 0;       // earlier words add multiples of 4
    if (first + 5 > kTwoOverPiWords) {
        return false;
    }
    // product = m × words first..first+4 of 2/π, little-endian; value product·2^-point.
    uint64_t product[6] = {};
    uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
        Wide sum = (Wide)m * g_twoOverPi[first + 4 - i] + carry;
        product[i] = (uint64_t)sum;
        carry = (uint64_t)(sum >> 64);
    }
    product[5] = carry;
    int point = 64 * (first + 5) - e;  // 255 to 373

    int whole = (int)(BitsAt(product, point) & 3);
    KeepBitsBelow(product, point);                 // the fraction
    bool negative = BitIsSet(product, point - 1);  // f >= 1/2: take f − 1
    if (negative) {
        whole += 1;
        uint64_t borrow = 0;
        for (int i = 0; i < 6; ++i) {  // 2^point − fraction, two's complement
            Wide difference = (Wide)0 - product[i] - borrow;
            product[i] = (uint64_t)difference;
            borrow = (uint64_t)(difference >> 64) & 1;
        }
        KeepBitsBelow(product, point);
    }
    int top = point - 1;
    while (top >= point - 81 && !BitIsSet(product, top)) {
        --top;
    }
    if (top < point - 81) {
        return false;  // |g| < 2^-81: the tail left out could matter
    }
    Wide bits = BitsAt(product, top - 127);  // 128 bits, the leading one at the top
    double hi = ldexp((double)(uint64_t)(bits >> 75), top - 52 - point);
    double lo = ldexp((double)((uint64_t)(bits >> 22) & ((1ull << 53) - 1)), top - 105 - point);
    Approximation g = FastTwoSum(hi, lo);
    *r = Mul(g, g_halfPi);
    if (negative) {
        *r = Negated(*r);
    }
    *quadrant = whole & 3;
    return true;
}

// Σ coefficient[k]·z^k. The terms from kWideTerms on are below 2^-49 of the sum and
// are summed in double (each step within 2^-51 of its own size, z as its hi part): an
// error below 2^-96 of the sum.
Approximation Horner(const Approximation* coefficient, Approximation z) {
    double tail = coefficient[kTerms - 1].hi;
    for (int k = kTerms - 2; k >= kWideTerms; --k) {
        tail = coefficient[k].hi + z.hi * tail;
    }
    Approximation sum = {tail, 0.0};
    for (int k = kWideTerms - 1; k >= 0; --k) {
        sum = Add(coefficient[k], Mul(z, sum));
    }
    return sum;
}

// The interval's ends, beyond value ± kFilterBound·|hi| (see 3. above).
void Ends(Approximation value, double* below, double* above) {
    double margin = 2.0 * kFilterBound * fabs(value.hi);
    *below = value.lo - margin;
    *above = value.lo + margin;
}

}  // namespace

void InitFilter(void) {
    if (!__builtin_cpu_supports("fma")) {
        fprintf(stderr, "the filter needs a processor with fused multiply-add\n");
        exit(2);
    }
    mpfr_t value;
    mpfr_init2(value, 2048);
    mpfr_const_pi(value, MPFR_RNDN);
    mpfr_ui_div(value, 2, value, MPFR_RNDN);  // 2/π, 2048 bits
    for (int i = 0; i < kTwoOverPiWords; ++i) {
        mpfr_mul_2ui(value, value, 64, MPFR_RNDN);  // exact
        g_twoOverPi[i] = mpfr_get_ui(value, MPFR_RNDZ);
        mpfr_sub_ui(value, value, g_twoOverPi[i], MPFR_RNDN);  // exact
    }
    mpfr_const_pi(value, MPFR_RNDN);
    mpfr_div_2ui(value, value, 1, MPFR_RNDN);
    g_halfPi = FromMpfr(value);
    for (int k = 0; k < kTerms; ++k) {
        for (int odd = 0; odd < 2; ++odd) {
            mpfr_fac_ui(value, 2 * k + odd, MPFR_RNDN);  // exact at 2048 bits
            mpfr_ui_div(value, 1, value, MPFR_RNDN);
            if (k % 2 == 1) {
                mpfr_neg(value, value, MPFR_RNDN);
            }
            (odd ? g_sineCoefficient : g_cosineCoefficient)[k] = FromMpfr(value);
        }
    }
    mpfr_clear(value);
}

bool FilterSineCosine(double theta, Approximation* sine, Approximation* cosine) {
    double magnitude = fabs(theta);
    if (theta == 0) {
        *sine = {theta, 0.0};  // sin ±0 = ±0, exactly
        *cosine = {1.0, 0.0};
        return true;
    }
    if (!(magnitude >= 0x1p-160 && magnitude < 0x1p1000)) {
        return false;
    }
    int quadrant = 0;
    Approximation r = {magnitude, 0.0};
    if (magnitude >= 0.78 && !Reduce(magnitude, &quadrant, &r)) {
        return false;
    }
    Approximation z = Mul(r, r);
    Approximation sinR = Mul(r, Horner(g_sineCoefficient, z));
    Approximation cosR = Horner(g_cosineCoefficient, z);
    Approximation quadrantSine[4] = {sinR, cosR, Negated(sinR), Negated(cosR)};
    Approximation quadrantCosine[4] = {cosR, Negated(sinR), Negated(cosR), sinR};
    *sine = theta < 0 ? Negated(quadrantSine[quadrant]) : quadrantSine[quadrant];
    *cosine = quadrantCosine[quadrant];
    return true;
}

bool SettledDouble(Approximation value, double* result) {
    if (value.hi == 0) {
        *result = value.hi;  // ±0 exactly
        return true;
    }
    double below, above;
    Ends(value, &below, &above);
    double low = value.hi + below;  // each the exact sum rounded once
    double high = value.hi + above;
    *result = low;
    return low == high;
}

bool SettledFloatOfDouble(Approximation value, float* result) {
    if (value.hi == 0) {
        *result = (float)value.hi;
        return true;
    }
    double below, above;
    Ends(value, &below, &above);
    float low = (float)(value.hi + below);
    float high = (float)(value.hi + above);
    *result = low;
    return low == high;
}

bool SettledExtended(Approximation value, long double* result) {
    if (value.hi == 0) {
        *result = value.hi;
        return true;
    }
    double below, above;
    Ends(value, &below, &above);
    long double low = (long double)value.hi + (long double)below;  // rounded once to 64 bits
    long double high = (long double)value.hi + (long double)above;
    *result = low;
    return low == high;
}

bool SettledFloatOfExtended(Approximation value, float* result) {
    if (value.hi == 0) {
        *result = (float)value.hi;
        return true;
    }
    double below, above;
    Ends(value, &below, &above);
    float low = (float)((long double)value.hi + (long double)below);
    float high = (float)((long double)value.hi + (long double)above);
    *result = low;
    return low == high;
}

}  // namespace reference
