// The dialog's text conversions, kept free of the C runtime's current locale: the
// host shares its C runtime with the plug-in, and a host that chose a comma-decimal
// locale would otherwise make "0.5" read as 0 and the center print as "0,500000".
#include "number_text.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

static bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Exponents beyond this are far outside double's range either way; clamping keeps
// the arithmetic below from overflowing on texts such as 1e99999999999.
enum { kExponentClamp = 100000 };

// The significant digits of a number: leading zeros dropped, trailing zeros counted so
// that they can become part of the exponent instead.
struct Digits {
    char text[kFieldTextCapacity];
    int count;
    int trailingZeros;
};

static void TakeDigit(Digits* digits, char digit) {
    if (digits->count == 0 && digit == '0') {
        return;  // a leading zero adds nothing
    }
    digits->text[digits->count++] = digit;
    digits->trailingZeros = digit == '0' ? digits->trailingZeros + 1 : 0;
}

double ConvertFieldText(const char* text) {
    const char* end = text + strnlen(text, kFieldTextCapacity - 1);
    const char* p = text;
    while (p < end && IsCSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    Digits digits = {};
    bool sawDigit = false;
    long exponent = 0;  // the power of ten that the integer formed by the digits takes
    for (; p < end && IsDigit(*p); ++p) {
        sawDigit = true;
        TakeDigit(&digits, *p);
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            sawDigit = true;
            TakeDigit(&digits, *p);
            exponent -= 1;
        }
    }
    if (!sawDigit) {
        return 0.0;  // no number at all, not even "0"
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negativeExponent = *q == '-';
            ++q;
        }
        if (q < end && IsDigit(*q)) {  // an exponent needs a digit, else "e" ends the number
            long value = 0;
            for (; q < end && IsDigit(*q); ++q) {
                if (value < kExponentClamp) {
                    value = value * 10 + (*q - '0');
                }
            }
            exponent += negativeExponent ? -value : value;
        }
    }
    digits.count -= digits.trailingZeros;
    exponent += digits.trailingZeros;
    if (digits.count == 0) {
        digits.text[digits.count++] = '0';
        exponent = 0;
    }
    if (exponent > kExponentClamp) {
        exponent = kExponentClamp;
    } else if (exponent < -kExponentClamp) {
        exponent = -kExponentClamp;
    }
    // "[-]DIGITSe[-]EXP" has no decimal point at all, so strtod needs nothing from the locale.
    char canonical[kFieldTextCapacity + 16];
    snprintf(canonical, sizeof canonical, "%s%.*se%ld", negative ? "-" : "", digits.count, digits.text, exponent);
    return strtod(canonical, nullptr);
}

void FormatCenterText(char* buffer, float value) {
    char formatted[kFieldTextCapacity];
    snprintf(formatted, sizeof formatted, "%f", (double)value);

    // "%f" writes the locale's decimal point, which may be longer than one byte.
    const char* point = localeconv()->decimal_point;
    size_t pointLength = (point != nullptr) ? strlen(point) : 0;
    size_t out = 0;
    for (size_t in = 0; formatted[in] != '\0' && out + 1 < kFieldTextCapacity;) {
        if (pointLength > 0 && strncmp(formatted + in, point, pointLength) == 0) {
            buffer[out++] = '.';
            in += pointLength;
        } else {
            buffer[out++] = formatted[in++];
        }
    }
    buffer[out] = '\0';
}
