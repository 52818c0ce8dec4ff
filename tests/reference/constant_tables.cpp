// Prints every constant of the arithmetic whose digits are computed, as its source text
// stands, from GNU MPFR; scripts/lint/check-constant-tables.py holds src/ to this output
// (test lint.constant_tables_match_generator), and a changed table is pasted from here.
//
// Output: for each source file a line "== path", then its constants' text, apart by
// empty lines. Each constant is computed twice, 1024 bits wide, once with every MPFR
// rounding downwards and once upwards, so that the exact value lies between the two.
// Every text here moves monotonically with the value (roundings to nearest, whole
// parts), so where both ends give the same text the exact value gives it too; where
// they differ the program stops. No digit depends on where MPFR stopped.
#include <float.h>
#include <math.h>
#include <mpfr.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <functional>
#include <string>

#include "float_bits.h"

namespace {

const mpfr_prec_t kWide = 1024;

// A constant: its exact value rounded to `to`'s precision in the direction `toward`.
using Value = std::function<void(mpfr_t to, mpfr_rnd_t toward)>;
using Text = std::function<std::string(mpfr_t value)>;

mpfr_rnd_t Opposite(mpfr_rnd_t toward) {
    return toward == MPFR_RNDD ? MPFR_RNDU : MPFR_RNDD;
}

// text(value) of a constant, from either side of its exact value.
std::string Agreed(const char* name, const Value& value, const Text& text) {
    mpfr_t below, above;
    mpfr_inits2(kWide, below, above, (mpfr_ptr)0);
    value(below, MPFR_RNDD);
    value(above, MPFR_RNDU);
    std::string fromBelow = text(below);
    std::string fromAbove = text(above);
    mpfr_clears(below, above, (mpfr_ptr)0);
    if (fromBelow != fromAbove) {
        fprintf(stderr, "constant-tables: %s is not settled at %d bits:\n%s\n%s\n", name, (int)kWide, fromBelow.c_str(),
                fromAbove.c_str());
        exit(1);
    }
    return fromBelow;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The shortest decimal that reads back as `value`.
std::string ShortestDecimal(double value) {
    char text[64];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// The value as a double-double, "{hi, lo}": hi is the value rounded to double, lo the
// rest rounded to double.
std::string DoubleDoubleText(mpfr_t value) {
    mpfr_t rest;
    mpfr_init2(rest, kWide + 64);
    double hi = mpfr_get_d(value, MPFR_RNDN);
    if (mpfr_sub_d(rest, value, hi, MPFR_RNDN) != 0) {  // exact: the rest needs < kWide bits
        fprintf(stderr, "constant-tables: value - hi not exact\n");
        exit(1);
    }
    double lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
    return Format("{%a, %a}", hi, lo);
}

void HalfPi(mpfr_t to, mpfr_rnd_t toward) {
    mpfr_const_pi(to, toward);
    mpfr_div_2ui(to, to, 1, toward);  // exact
}

void TwoOverPi(mpfr_t to, mpfr_rnd_t toward) {
    mpfr_t pi;
    mpfr_init2(pi, kWide);
    mpfr_const_pi(pi, Opposite(toward));  // a larger π gives a smaller 2/π
    mpfr_ui_div(to, 2, pi, toward);
    mpfr_clear(pi);
}

Value InverseFactorial(unsigned n) {
    return [n](mpfr_t to, mpfr_rnd_t toward) {
        mpfr_t factorial;
        mpfr_init2(factorial, kWide);
        mpfr_fac_ui(factorial, n, MPFR_RNDN);  // exact: 29! has 108 bits
        mpfr_ui_div(to, 1, factorial, toward);
        mpfr_clear(factorial);
    };
}

// π as both profiles take it in turning degrees into radians.
void TypedPi(mpfr_t to, mpfr_rnd_t toward) {
    mpfr_set_str(to, "3.141592", 10, toward);
}

void TypedPiPerDegree(mpfr_t to, mpfr_rnd_t toward) {
    TypedPi(to, toward);
    mpfr_div_ui(to, to, 180, toward);
}

void PiPerDegree(mpfr_t to, mpfr_rnd_t toward) {
    mpfr_const_pi(to, toward);
    mpfr_div_ui(to, to, 180, toward);
}

// The first `count` 32-bit words of the bits of value after the point.
std::string WordsAfterThePoint(mpfr_t value, int count, int perLine) {
    mpfr_t rest;
    mpfr_init2(rest, kWide);
    mpfr_frac(rest, value, MPFR_RNDN);  // exact
    std::string text;
    for (int i = 0; i < count; ++i) {
        mpfr_mul_2ui(rest, rest, 32, MPFR_RNDN);            // exact
        unsigned long word = mpfr_get_ui(rest, MPFR_RNDZ);  // the whole part
        mpfr_sub_ui(rest, rest, word, MPFR_RNDN);           // exact
        text += Format(i % perLine == 0 ? "    0x%08lx," : " 0x%08lx,", word);
        if (i % perLine == perLine - 1 || i == count - 1) {
            text += "\n";
        }
    }
    mpfr_clear(rest);
    return text;
}

void ExtendedSine() {
    printf("== src/uv/ja-240/rotation/extended_sine.cpp\n");

    // Dekker's product splits a double into two halves of 26 bits with 2^27 + 1, and the
    // reduction reads a normal θ's significand as an integer of 53 bits (the stored 52
    // under the implicit 1) and its exponent as that integer's: the bias and 52 taken off.
    int halfDigits = (DBL_MANT_DIG + 1) / 2;
    printf("double scaled = %.1f * a;  // 2^%d + 1\n", ldexp(1.0, halfDigits) + 1.0, halfDigits);
    const int stored = DBL_MANT_DIG - 1, bias = DBL_MAX_EXP - 1;
    printf("\nuint64_t m = (bits & 0x%016llXull) | 0x%016llXull;\n", (unsigned long long)((1ull << stored) - 1),
           (unsigned long long)(1ull << stored));
    printf("\nint e = (int)(bits >> %d) - %d;\n", stored, bias + stored);

    // The reduced angle's fraction is read as six 32-bit words, the last weighing
    // 2^-(32·6).
    const int fractionWords = 6;
    printf("\nkFractionWords = %d,\n", fractionWords);
    printf("\ndouble weight = 0x1p-%d;\n", 32 * fractionWords);

    const int words = 12;
    std::string twoOverPi = Agreed("2/pi", TwoOverPi, [](mpfr_t value) { return WordsAfterThePoint(value, words, 6); });
    printf("\nconst uint32_t kTwoOverPi[%d] = {\n%s};\n", words, twoOverPi.c_str());

    printf("\nconst DoubleDouble kHalfPi = %s;\n", Agreed("pi/2", HalfPi, DoubleDoubleText).c_str());

    const unsigned factorials = 30;
    printf("\nconst DoubleDouble kInverseFactorial[%u] = {\n", factorials);
    for (unsigned n = 0; n < factorials; ++n) {
        std::string name = Format("1/%u!", n);
        printf("    %s,\n", Agreed(name.c_str(), InverseFactorial(n), DoubleDoubleText).c_str());
    }
    printf("};\n");
}

// ja-240's 64-bit sine is cut into three parts: the first two hold a double's 53 bits,
// the first 26 of them (a float times a part of at most 29 bits is exact in double),
// the last the 11 bits below them. The significand is read from the x87 number with its
// unit: the exponent's 15 bits, less the bias and 63; and 2^unit is written as a double.
void SineCut() {
    printf("== src/uv/ja-240/uv_rounding.cpp\n");
    const int extendedBias = LDBL_MAX_EXP - 1, doubleBias = DBL_MAX_EXP - 1;
    printf("int unit = (signExponent & 0x%X) - %d - %d;\n\n", (1 << 15) - 1, extendedBias, LDBL_MANT_DIG - 1);
    printf("double scale = DoubleFromBits((uint64_t)(unit + %d) << %d);\n\n", doubleBias, DBL_MANT_DIG - 1);
    const int significandBits = 64, highBits = 26;
    const uint64_t all = ~0ull;
    const uint64_t high = all << (significandBits - highBits);
    const uint64_t low = all >> DBL_MANT_DIG;
    const uint64_t middle = all & ~high & ~low;
    const char* names[3] = {"high", "middle", "low"};
    const uint64_t masks[3] = {high, middle, low};
    for (int i = 0; i < 3; ++i) {
        printf("%sparts.%s = sign * ((double)(significand & 0x%016llXull) * scale);\n", i == 0 ? "" : "\n", names[i],
               (unsigned long long)masks[i]);
    }
}

void DegreeConstants() {
    printf("== src/uv/en-311/rotation/rotation_terms.cpp\n");
    std::string pi = Agreed("3.141592", TypedPi, [](mpfr_t value) {
        float nearest = mpfr_get_flt(value, MPFR_RNDN);
        return Format("%s;  // %a, bits 0x%016llx", ShortestDecimal(nearest).c_str(), (double)nearest,
                      (unsigned long long)DoubleBits(nearest));
    });
    printf("static const double kPiAsTyped = %s\n", pi.c_str());

    printf("== src/uv/ja-240/rotation/rotation_terms.cpp\n");
    std::string perDegree = Agreed("3.141592/180", TypedPiPerDegree, [](mpfr_t value) {
        float nearest = mpfr_get_flt(value, MPFR_RNDN);
        return Format("%af;  // %s, bits 0x%08x", (double)nearest, ShortestDecimal(nearest).c_str(),
                      (unsigned)FloatBits(nearest));
    });
    std::string exact = Agreed("pi/180", PiPerDegree, [](mpfr_t value) {
        return Format("0x%08x", (unsigned)FloatBits(mpfr_get_flt(value, MPFR_RNDN)));
    });
    printf("static const float kRadiansPerDegree = %s (π/180: %s)\n", perDegree.c_str(), exact.c_str());
}

}  // namespace

int main() {
    ExtendedSine();
    SineCut();
    DegreeConstants();
    return 0;
}
