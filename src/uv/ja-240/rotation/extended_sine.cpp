// sin θ and cos θ rounded once to 64 significant bits, from SSE2 double arithmetic
// alone: the argument is reduced by π/2 with as many bits of 2/π as it needs (Payne
// and Hanek's method, with the bits as 32-bit words), the series are summed in
// double-double arithmetic, and the x87 unit adds the two halves, which is the one
// rounding to 64 bits. How close the sum comes is worked out beside Series.
#include "extended_sine.h"

#include <math.h>
#include <stdint.h>

#include "float_bits.h"

namespace {

// hi + lo, with |lo| at most half a unit in the last place of hi: a format of 106
// significant bits and lo's sign. Each operation below loses some of them; the whole
// evaluation keeps 101 (the bound beside Series).
struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly: the rounded sum and its error (Knuth's two-sum).
DoubleDouble TwoSum(double a, double b) {
    double sum = a + b;
    double bPart = sum - a;
    double aPart = sum - bPart;
    double error = (a - aPart) + (b - bPart);
    return {sum, error};
}

// a + b exactly, for |a| >= |b| (Dekker's fast two-sum).
DoubleDouble FastTwoSum(double a, double b) {
    double sum = a + b;
    double error = b - (sum - a);
    return {sum, error};
}

// a as two halves of at most 26 bits, whose products are exact (Veltkamp's split).
DoubleDouble Split(double a) {
    double scaled = 134217729.0 * a;  // 2^27 + 1
    double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// a × b exactly, without a fused multiply-add (Dekker's two-product).
DoubleDouble TwoProduct(double a, double b) {
    double product = a * b;
    DoubleDouble x = Split(a);
    DoubleDouble y = Split(b);
    double error = ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {product, error};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
    DoubleDouble high = TwoSum(a.hi, b.hi);
    DoubleDouble low = TwoSum(a.lo, b.lo);
    DoubleDouble sum = FastTwoSum(high.hi, high.lo + low.hi);
    return FastTwoSum(sum.hi, sum.lo + low.lo);
}

DoubleDouble Mul(DoubleDouble a, DoubleDouble b) {
    DoubleDouble product = TwoProduct(a.hi, b.hi);
    return FastTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble Negated(DoubleDouble a) {
    return {-a.hi, -a.lo};
}

// The bits of 2/π after the point, 32 a word, most significant first (printed by
// tests/reference/constant_tables.cpp). Arguments below 2^124 need at most the first ten
// words, and the table serves arguments below 2^214: the θ of a typed angle is below 2^123.
const uint32_t kTwoOverPi[12] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
};

// π/2 as a double-double: the double nearest π/2 and the double nearest the rest.
const DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 1/n! for n = 0 to 29 as double-doubles (printed by tests/reference/constant_tables.cpp,
// as are kTwoOverPi and kHalfPi): the Taylor coefficients.
const DoubleDouble kInverseFactorial[30] = {
    {0x1p+0, 0x0p+0},
    {0x1p+0, 0x0p+0},
    {0x1p-1, 0x0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd1654p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};

// The series of sin r / r and cos r in z = r², by Horner's rule; `first` is 1 for the
// sine (1/1!, 1/3!, …) and 0 for the cosine (1/0!, 1/2!, …).
//
// How close the result comes. u = 2^-53 bounds a double's rounding error relative to
// the exact value, and every double-double here has |lo| <= u·|hi|. For the θ of a
// typed angle (0, or 2^-155 <= |θ| < 2^123) nothing underflows or overflows, so:
// - TwoSum, FastTwoSum (always called with |a| >= |b|) and TwoProduct are exact;
//   Dekker's product needs no fused multiply-add.
// - Add is the accurate sum of double-doubles: relative error below 3u²/(1 - 4u)
//   (Joldes, Muller and Popescu, 2017). With b.lo = 0 it rounds once, high.lo + a.lo:
//   an error below u²·(|a| + |a + b|).
// - Mul leaves out a.lo·b.lo (at most u²·|a.hi·b.hi|) and rounds a.hi·b.lo and
//   a.lo·b.hi (u² each), their sum (2u²) and product.lo plus that sum (3u²): below 8u².
// - Each table entry is the nearest double-double: 1/n! within u², π/2 within 2^-109.7.
// Reduction (|θ| >= 1/2): the words of 2/π past the window are worth less than 2^-170,
// and f stops at 2^-192. No double lies within 2^-60.9 of a nonzero multiple of π/2
// (the closest is 6381956970095103·2^797), so |f| > 2^-61.6 and these cost 2^-108.4
// of f. The Adds that gather f round once each; those before f's two leading words
// (from its first nonzero one) cost below 2^-31·u²·|f|, those two 3u²·|f|. Mul(f, π/2)
// adds 8u²: r is within 11.3u² of θ - quadrant·π/2, and is θ itself when |θ| < 1/2.
// Series: z = Mul(r, r) is within 8u² of r². The Horner step s_k = c_k - z·s_(k+1),
// k = 13 … 0, has the relative error
//     δ_k <= 4u² + ρ_k·(δ_(k+1) + 17u²),  ρ_k = z·s_(k+1) / s_k
// (Add 3u², the entry u²·(1 + ρ_k), Mul 8u², z 8u²), from δ_14 <= u². At |r| <= π/4,
// ρ_0 <= 0.415 for the cosine and 0.111 for sin r / r, and ρ_k <= 0.054 after: cos r
// within 13.2u², sin r / r within 6.4u², and sin r = Mul(r, ·) within 14.4u². The
// terms left out are below 2^-117 of the sum. An error ε in r moves sin r by at most
// ε·|sin r| and cos r by at most (π/4)·ε·|cos r|; the quadrant's swap and signs are
// exact. In all, sin θ within 14.4u² + 11.3u² and cos θ within 13.2u² + 8.9u²:
//     |hi + lo - sin θ| <= 26u²·|sin θ| < 2^-101·|sin θ|, and the same for cos θ.
// So hi + lo, rounded once to 64 bits, is the exact value rounded to 64 bits whenever
// that value lies more than 2^-101 of itself, which is 2^-37 of a 64-bit unit, from
// every midpoint between neighbouring 64-bit values.
DoubleDouble Series(DoubleDouble z, int first) {
    DoubleDouble sum = kInverseFactorial[first + 28];
    for (int k = 13; k >= 0; --k) {
        DoubleDouble term = kInverseFactorial[first + 2 * k];
        sum = Add(Negated(Mul(sum, z)), term);
    }
    return sum;
}

// 32 bits of a little-endian number of `count` words, from bit `low` upwards.
uint32_t BitsAt(const uint32_t* words, int count, int low) {
    int index = low / 32;
    int shift = low % 32;
    uint64_t pair = words[index];
    if (index + 1 < count) {
        pair |= (uint64_t)words[index + 1] << 32;
    }
    return (uint32_t)(pair >> shift);
}

struct Reduced {
    int quadrant;    // θ = (quadrant + f)·π/2 with |f| <= 1/2, quadrant taken mod 4
    DoubleDouble r;  // f·π/2
};

enum {
    kWindowWords = 8,    // words of 2/π multiplied: the part left out is below 2^-170
    kFractionWords = 6,  // 192 bits of f: enough after the longest run of leading zeros
};

// θ >= 1/2 and finite: θ = M·2^E with a 53-bit integer M, so θ·2/π is M times the bits
// of 2/π shifted by E. Words of 2/π whose product with M·2^E is a whole multiple of 4
// change neither the quadrant nor f, and are left out.
Reduced ReduceByHalfPi(double theta) {
    // θ is normal: its 52 stored fraction bits under the implicit leading 1 are m, and
    // its biased exponent less 1023 + 52 is e. Read from the bits, no library call.
    uint64_t bits = DoubleBits(theta);
    uint64_t m = (bits & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
    int e = (int)(bits >> 52) - 1075;  // θ = m·2^e, e >= -53
    int first = e - 2 >= 32 ? (e - 2) / 32 : 0;

    // product = m × the window of 2/π, little-endian 32-bit words.
    uint32_t product[kWindowWords + 2] = {};
    const uint32_t halves[2] = {(uint32_t)m, (uint32_t)(m >> 32)};
    for (int h = 0; h < 2; ++h) {
        uint64_t carry = 0;
        for (int i = 0; i < kWindowWords; ++i) {
            uint64_t word = kTwoOverPi[first + kWindowWords - 1 - i];
            uint64_t sum = word * halves[h] + product[h + i] + carry;
            product[h + i] = (uint32_t)sum;
            carry = sum >> 32;
        }
        product[h + kWindowWords] = (uint32_t)carry;
    }

    // θ·2/π = product·2^-point: the bits above `point` are whole quarter turns.
    int point = 32 * (first + kWindowWords) - e;
    Reduced reduced;
    reduced.quadrant = (int)(BitsAt(product, kWindowWords + 2, point) & 3);
    uint32_t fraction[kFractionWords];  // most significant first
    for (int i = 0; i < kFractionWords; ++i) {
        fraction[i] = BitsAt(product, kWindowWords + 2, point - 32 * (i + 1));
    }
    bool negative = (fraction[0] & 0x80000000u) != 0;  // f >= 1/2: take f - 1 instead
    if (negative) {
        reduced.quadrant += 1;
        uint64_t borrow = 0;
        for (int i = kFractionWords - 1; i >= 0; --i) {
            uint64_t difference = 0 - (uint64_t)fraction[i] - borrow;
            fraction[i] = (uint32_t)difference;
            borrow = (difference >> 32) & 1;
        }
    }
    DoubleDouble f = {0.0, 0.0};
    double weight = 0x1p-192;
    for (int i = kFractionWords - 1; i >= 0; --i) {
        DoubleDouble word = {(double)fraction[i] * weight, 0.0};  // exact
        f = Add(f, word);
        weight *= 0x1p32;
    }
    reduced.r = Mul(f, kHalfPi);
    if (negative) {
        reduced.r = Negated(reduced.r);
    }
    return reduced;
}

// The one rounding: hi + lo is exact in the x87 unit's registers, and the sum is rounded
// to 64 bits (the caller has set that precision).
long double RoundToExtended(DoubleDouble value) {
    long double hi = value.hi;
    long double lo = value.lo;
    return hi + lo;
}

}  // namespace

ExtendedSineCosine ExtendedSineAndCosine(double theta) {
    if (!isfinite(theta)) {
        long double notANumber = theta - theta;
        return {notANumber, notANumber};
    }
    // The sine is odd and the cosine even: work on |θ| and give the sine its sign back.
    double magnitude = fabs(theta);
    Reduced reduced = {0, {magnitude, 0.0}};
    if (magnitude >= 0.5) {
        reduced = ReduceByHalfPi(magnitude);
    }
    DoubleDouble z = Mul(reduced.r, reduced.r);
    DoubleDouble sine = Mul(reduced.r, Series(z, 1));
    DoubleDouble cosine = Series(z, 0);

    DoubleDouble sinTheta = sine;
    DoubleDouble cosTheta = cosine;
    switch (reduced.quadrant & 3) {
    case 1:
        sinTheta = cosine;
        cosTheta = Negated(sine);
        break;
    case 2:
        sinTheta = Negated(sine);
        cosTheta = Negated(cosine);
        break;
    case 3:
        sinTheta = Negated(cosine);
        cosTheta = sine;
        break;
    default:
        break;
    }
    if (signbit(theta)) {
        sinTheta = Negated(sinTheta);
    }
    return {RoundToExtended(sinTheta), RoundToExtended(cosTheta)};
}
