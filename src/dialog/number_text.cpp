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

double ConvertFieldText(const char* text) {
    // The number's digits and exponent, rewritten as "[-]DIGITSe[-]EXP" with no
    // decimal point at all, so that strtod needs nothing from the locale.
    char canonical[kFieldTextCapacity + 16];
    int length = 0;
    int digitCount = 0;
    bool sawDigit = false;
    long exponent = 0;  // power of ten applied to the integer formed by the digits
    int pendingZeros = 0;  // zeros after the last nonzero digit, not yet written

    const char* end = text + strnlen(text, kFieldTextCapacity - 1);
    const char* p = text;
    while (p < end && IsCSpace(*p)) {
        ++p;
    }
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-') {
            canonical[length++] = '-';
        }
        ++p;
    }
    for (; p < end && IsDigit(*p); ++p) {
        sawDigit = true;
        if (*p == '0') {
            if (digitCount > 0) {
                ++pendingZeros;  // may yet be followed by a nonzero digit
            }
            continue;
        }
        for (; pendingZeros > 0; --pendingZeros) {
            canonical[length++] = '0';
            ++digitCount;
        }
        canonical[length++] = *p;
        ++digitCount;
    }
    exponent += pendingZeros;  // trailing zeros of the integer part
    pendingZeros = 0;
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && IsDigit(*p); ++p) {
            sawDigit = true;
            exponent -= 1;
            if (*p == '0') {
                if (digitCount > 0) {
                    ++pendingZeros;
                }
                continue;
            }
            for (; pendingZeros > 0; --pendingZeros) {
                canonical[length++] = '0';
                ++digitCount;
            }
            canonical[length++] = *p;
            ++digitCount;
        }
        exponent += pendingZeros;  // trailing zeros of the fraction change nothing
    }
    if (!sawDigit) {
        return 0.0;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negative = (*q == '-');
            ++q;
        }
        if (q < end && IsDigit(*q)) {  // an exponent needs a digit, else "e" ends the number
            long value = 0;
            for (; q < end && IsDigit(*q); ++q) {
                if (value < kExponentClamp) {
                    value = value * 10 + (*q - '0');
                }
            }
            exponent += negative ? -value : value;
        }
    }
    if (digitCount == 0) {
        canonical[length++] = '0';
        exponent = 0;
    }
    if (exponent > kExponentClamp) {
        exponent = kExponentClamp;
    } else if (exponent < -kExponentClamp) {
        exponent = -kExponentClamp;
    }
    snprintf(canonical + length, sizeof canonical - length, "e%ld", exponent);
    return strtod(canonical, NULL);
}

void FormatCenterText(char* buffer, float value) {
    char formatted[kFieldTextCapacity];
    snprintf(formatted, sizeof formatted, "%f", (double)value);

    // "%f" writes the locale's decimal point, which may be longer than one byte.
    const char* point = localeconv()->decimal_point;
    size_t pointLength = (point != NULL) ? strlen(point) : 0;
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
