/*
 * Turns a caller's random state into repeatable test inputs: angles, transform parameters, corners
 * and field texts. Every draw advances that state through Next, so the same starting state and the
 * same sequence of calls give the same values, and an added draw shifts all that follow. The small
 * helpers mix ordinary numbers with signed zeros, subnormals, huge magnitudes and neighbours of
 * round values. DrawParams takes an angle drawn beforehand, and DrawCorner takes the finished
 * parameters, since it aims some corners at their centre and angle.
 */
#include "cases.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace reference {

uint64_t Next(Random* random) {  // splitmix64
    random->state += 0x9e3779b97f4a7c15ull;
    uint64_t z = random->state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The result lies in [0, bound), so bound must not be 0. The remainder of a 64-bit draw favours
// small results by less than one part in 2^32.
uint32_t Below(Random* random, uint32_t bound) {
    return (uint32_t)(Next(random) % bound);
}

namespace {

double Unit(Random* random) {  // [0, 1)
    // Keeping the top 53 bits makes the conversion exact, with 1 - 2^-53 as the largest result. A
    // caller's cast to float can still round that up to 1.
    return (double)(Next(random) >> 11) * 0x1p-53;
}

float Signed(Random* random, float value) {
    return Below(random, 2) ? -value : value;
}

// `value` moved by a few units in the last place, either way.
float Nudged(Random* random, float value) {
    // 0 to 8 becomes -4 to 4, so at most one of the loops runs, and 0 leaves the value as it is.
    // Steps from zero land on subnormals.
    int steps = (int)Below(random, 9) - 4;
    for (; steps > 0; --steps) {
        value = nextafterf(value, INFINITY);
    }
    for (; steps < 0; ++steps) {
        value = nextafterf(value, -INFINITY);
    }
    return value;
}

float AnyFinite(Random* random) {
    for (;;) {
        float value = FloatFromBits((uint32_t)Next(random));
        if (isfinite(value)) {
            return value;
        }
    }
}

// 2^e × (1 + fraction) for e in [low, high], either sign.
float Magnitude(Random* random, int low, int high) {
    // Both ends are included: 40 to 127 makes 88 exponents.
    int exponent = low + (int)Below(random, (uint32_t)(high - low + 1));
    double fraction = 1.0 + Unit(random);
    return Signed(random, (float)ldexp(fraction, exponent));
}

float Subnormal(Random* random) {
    // Patterns 1 to 0x7fffff are the nonzero subnormals; zero and the smallest normal number stay
    // out.
    return Signed(random, FloatFromBits(1 + Below(random, 0x7fffff)));
}

// A coordinate of any of the classes that stress the arithmetic.
float Coordinate(Random* random, float center) {
    switch (Below(random, 12)) {
    case 0:
        return (float)Unit(random);
    case 1:
        return (float)(Unit(random) * 8.0 - 4.0);
    case 2:
        // A coordinate this close to the centre leaves an offset of a few units in the last place.
        return Nudged(random, center);
    case 3:
        return Magnitude(random, 40, 127);
    case 4:
        return Magnitude(random, -126, -40);
    case 5:
        return Subnormal(random);
    case 6:
        return Signed(random, 0.0f);
    case 7:
        return AnyFinite(random);
    case 8:
        // Sixty-fourths from -4 to 4 are exact in float, unlike most of the thousandths below.
        return (float)((int)Below(random, 513) - 256) / 64.0f;
    case 9:
        return (float)((int)Below(random, 2001) - 1000) / 1000.0f;
    case 10:
        return Magnitude(random, -30, 30);
    default:
        return Nudged(random, (float)Unit(random));
    }
}

float Scale(Random* random) {
    switch (Below(random, 8)) {
    case 0:
        return Signed(random, 1.0f);
    case 1:
        return Nudged(random, Signed(random, 1.0f));
    case 2:
        return Signed(random, 0.0f);
    case 3:
        return Magnitude(random, -149, -20);
    case 4:
        return (float)(Unit(random) * 8.0 - 4.0);
    case 5:
        return AnyFinite(random);
    case 6:
        return (float)((int)Below(random, 33) - 16) / 8.0f;
    default:
        return Magnitude(random, -10, 10);
    }
}

}  // namespace

float AngleWithinTenTurns(Random* random) {
    float angle;
    switch (Below(random, 8)) {
    case 0:
        angle = 90.0f * (float)((int)Below(random, 81) - 40);
        break;
    case 1:
        angle = Nudged(random, 90.0f * (float)((int)Below(random, 81) - 40));
        break;
    case 2:
        angle = (float)(Unit(random) * 7200.0 - 3600.0);
        break;
    case 3:
        angle = (float)((int)Below(random, 721) - 360);
        break;
    case 4:
        angle = (float)((int)Below(random, 72001) - 36000) / 100.0f;
        break;
    case 5:
        angle = Magnitude(random, -149, -1);
        break;
    case 6:
        angle = Nudged(random, 15.0f * (float)((int)Below(random, 481) - 240));
        break;
    default:
        angle = (float)(Unit(random) * 720.0 - 360.0);
        break;
    }
    // Nudging 3600 upwards can leave the range; such an angle becomes 0.
    return fabsf(angle) <= 3600.0f ? angle : 0.0f;
}

float AngleBeyondTenTurns(Random* random) {
    float angle;
    switch (Below(random, 4)) {
    case 0:
        // Starting at 41 × 90 = 3690 keeps a nudged angle above the limit.
        angle = Nudged(random, 90.0f * (float)(41 + Below(random, 1u << 20)));
        break;
    case 1:
        angle = Magnitude(random, 12, 40);
        break;
    case 2:
        angle = AnyFinite(random);
        break;
    default:
        angle = (float)(3600.0 + Unit(random) * 1e6);
        break;
    }
    // AnyFinite also yields small and negative angles; those within ten turns are replaced.
    return fabsf(angle) > 3600.0f ? angle : 3600.5f;
}

Params DrawParams(Random* random, float angle) {
    Params params;
    bool atOrigin = Below(random, 4) == 0;
    params.centerU = atOrigin ? 0.0f : Coordinate(random, 0.5f);
    params.centerV = atOrigin ? 0.0f : Coordinate(random, 0.5f);
    bool stays = Below(random, 4) == 0;
    params.moveU = stays ? 0.0f : Coordinate(random, 0.0f);
    params.moveV = stays ? 0.0f : Coordinate(random, 0.0f);
    params.scaleU = Scale(random);
    params.scaleV = Below(random, 3) == 0 ? params.scaleU : Scale(random);
    params.angle = angle;
    return params;
}

Corner DrawCorner(Random* random, const Params& params) {
    Corner corner;
    corner.u = Coordinate(random, params.centerU);
    corner.v = Coordinate(random, params.centerV);
    if (Below(random, 4) == 0) {
        // Steer the rotated v offset towards 0: (v - c)·cos θ ≈ (u - c)·sin θ, so that
        // the result shows the low bits of both products.
        double theta = (double)params.angle * 0.017453292519943295;
        double t = tan(theta);
        // With centre (0.5, 0.5), u = 0.75 and 45 degrees, v comes out near 0.75: both offsets are
        // 0.25 and the products cancel.
        double v = (double)params.centerV + ((double)corner.u - (double)params.centerU) * t;
        // Near a quarter turn the tangent can push v beyond float's range; the corner then keeps
        // its first v.
        if (isfinite(v) && fabs(v) < 3e38) {
            corner.v = Nudged(random, (float)v);
        }
    }
    return corner;
}

Corner DrawAnyCorner(Random* random) {
    Corner corner;
    corner.u = FloatFromBits((uint32_t)Next(random));
    corner.v = FloatFromBits((uint32_t)Next(random));
    // Infinities stay, while a NaN becomes an infinity of either sign.
    if (isnan(corner.u)) {
        corner.u = Signed(random, INFINITY);
    }
    if (isnan(corner.v)) {
        corner.v = Signed(random, INFINITY);
    }
    return corner;
}

void DrawFieldText(Random* random, char* text, int capacity) {
    static const char* const kPieces[] = {
        " ",  "\t", "+",   "-",   "0", "1", "5",   "9",   "00",    "123456789",    ".", "e", "E", "e-", "e+", "38",
        "39", "45", "308", "400", "x", ",", "inf", "nan", "0x1p3", "\xef\xbc\x91", "7", "3"};
    const int kPieceCount = (int)(sizeof kPieces / sizeof kPieces[0]);
    int length = 0;
    int pieces = 1 + (int)Below(random, 14);
    if (Below(random, 8) == 0) {
        pieces += 30;  // longer than the 63 characters the dialog reads
    }
    text[0] = '\0';
    for (int i = 0; i < pieces; ++i) {
        const char* piece = kPieces[Below(random, (uint32_t)kPieceCount)];
        int size = (int)strlen(piece);
        // The extra 1 is the terminator: at capacity 64 and length 60, a nine-character piece
        // needs 70 and ends the text.
        if (length + size + 1 > capacity) {
            break;
        }
        memcpy(text + length, piece, (size_t)size + 1);
        length += size;
    }
}

}  // namespace reference
