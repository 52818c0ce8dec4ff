// ja-240's rotation terms: the radian angle stays double, the sine extended, the cosine
// a float. Compiled on their own: the sweep of every angle vouches for this code as
// compiled (scripts/sweep-angles.py names it), so a change here asks for a new sweep.
#include <math.h>
#include <stdint.h>

#include "../../uv_transform.h"
#include "extended_sine.h"
#include "float_rounding.h"

typedef long double Extended;

// Degrees to radians with π taken as 3.141592: the float nearest 3.141592 / 180, two
// units below the float nearest π/180.
static const float kRadiansPerDegree = 0x1.1df466p-6f;  // 0.017453288659453392, bits 0x3c8efa33 (π/180: 0x3c8efa35)

static float RoundExtendedToFloat(Extended value) {
    return (float)value;  // one rounding, straight from 64 significant bits
}

struct SineParts {
    double first53;
    double high;
    double middle;
    double low;
};

// The sine's 64-bit significand cut into bits 63..38 (high), 37..11 (middle) and
// 10..0 (low): a float times any part is exact in double (at most 24 + 27 bits), and
// high + middle is the first 53 bits. Every conversion here is exact.
static SineParts CutSine(Extended sine) {
    if (sine == 0 || !isfinite(sine)) {
        double whole = (double)sine;  // ±0 or NaN: each part is the sine itself
        return {whole, whole, whole, whole};
    }
    int exponent;
    Extended fraction = frexpl(fabsl(sine), &exponent);  // |sine| = fraction·2^exponent, fraction in [1/2, 1)
    uint64_t significand = (uint64_t)ldexpl(fraction, 64);
    int unit = exponent - 64;  // |sine| = significand·2^unit
    double sign = copysign(1.0, (double)sine);
    SineParts parts;
    parts.high = sign * ldexp((double)(significand & 0xFFFFFFC000000000ull), unit);
    parts.middle = sign * ldexp((double)(significand & 0x0000003FFFFFF800ull), unit);
    parts.low = sign * ldexp((double)(significand & 0x00000000000007FFull), unit);
    parts.first53 = parts.high + parts.middle;  // exact: 53 bits
    return parts;
}

// A part of s for new u's lane, and of −s for new v's: negating a part is exact.
static void PlusAndMinus(double lanes[2], double part) {
    lanes[0] = part;
    lanes[1] = -part;
}

double DegreesToRadians(float degrees) {
    return Widen(degrees) * Widen(kRadiansPerDegree);
}

RotationTerms PrepareRotation(float angleDegrees) {
    double theta = DegreesToRadians(angleDegrees);
    // Rounded to 64 bits by the x87 unit, which the exact-arithmetic section has set to
    // its full precision.
    ExtendedSineCosine exact = ExtendedSineAndCosine(theta);
    RotationTerms rotation;
    rotation.c = RoundExtendedToFloat(exact.cosine);
    rotation.s = exact.sine;
    rotation.cosine[0] = Widen(rotation.c);
    rotation.cosine[1] = Widen(rotation.c);
    SineParts parts = CutSine(rotation.s);
    PlusAndMinus(rotation.first53, parts.first53);
    PlusAndMinus(rotation.high, parts.high);
    PlusAndMinus(rotation.middle, parts.middle);
    PlusAndMinus(rotation.low, parts.low);
    return rotation;
}
