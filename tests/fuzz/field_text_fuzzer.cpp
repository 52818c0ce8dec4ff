// Arbitrary bytes as a field text of the dialog (at most 63 characters and a zero,
// like its 64-character buffer): the conversion must read no byte past the text,
// give what a correctly rounded decimal reader gives, and the center text formatted
// from the result must fit the buffer and read back to within half a unit of the
// sixth decimal. The fuzzer runs under a comma-decimal locale when one is installed,
// so that the locale-free reading and writing are exercised too.
#include <locale.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "float_rounding.h"
#include "number_text.h"

static locale_t g_cLocale;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (setlocale(LC_ALL, "de_DE.UTF-8") == NULL) {
        setlocale(LC_ALL, "C");
    }
    return 0;
}

static void Fail(const char* what, const char* text) {
    fprintf(stderr, "field text fuzzer: %s for \"%s\"\n", what, text);
    abort();
}

static bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtod also reads hexadecimal numbers and the words inf and nan, which the field
// conversion deliberately reads as 0 (or its leading "0"): no reference for those.
static bool ReferenceApplies(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N') {
        return false;
    }
    return !(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As GetDlgItemTextA leaves it: at most 63 bytes and a zero, in a buffer of
    // exactly that size, so that AddressSanitizer sees any read past the zero.
    size_t length = size < kFieldTextCapacity - 1 ? size : kFieldTextCapacity - 1;
    char* text = (char*)malloc(length + 1);
    memcpy(text, data, length);
    text[length] = '\0';
    double value = ConvertFieldText(text);

    // A longer text, unterminated within its first 63 bytes: only those are read.
    if (size >= kFieldTextCapacity - 1) {
        char* unterminated = (char*)malloc(kFieldTextCapacity - 1);
        memcpy(unterminated, data, kFieldTextCapacity - 1);
        if (DoubleBits(ConvertFieldText(unterminated)) != DoubleBits(ConvertFieldText(text))) {
            Fail("an unterminated text reads differently", text);
        }
        free(unterminated);
    }

    if (ReferenceApplies(text)) {
        double reference = strtod_l(text, NULL, g_cLocale);
        if (DoubleBits(value) != DoubleBits(reference)) {
            fprintf(stderr, "read %a, reference %a\n", value, reference);
            Fail("the conversion differs from a correctly rounded reading", text);
        }
    }

    float stored = (float)value;
    char* center = (char*)malloc(kFieldTextCapacity);
    FormatCenterText(center, stored);
    size_t centerLength = strlen(center);
    if (centerLength > 47) {
        Fail("center text longer than 47 characters", center);
    }
    if (strchr(center, ',') != NULL) {
        Fail("center text with a comma", center);
    }
    if (isfinite(stored)) {
        double back = ConvertFieldText(center);
        // "%f" is within half a unit of the sixth decimal; reading it back adds at
        // most half a unit in the last place of the double.
        double allowed = 0.5e-6 * (1 + 1e-9) + fabs((double)stored) * 0x1p-52;
        if (!(fabs(back - (double)stored) <= allowed)) {
            fprintf(stderr, "stored %.9g, read back %.17g\n", (double)stored, back);
            Fail("center text does not read back", center);
        }
    }
    free(center);
    free(text);
    return 0;
}
