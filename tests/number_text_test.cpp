// The field texts as the dialog reads and writes them.
#include <gtest/gtest.h>

#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "field_text_rows.h"
#include "float_bits.h"
#include "number_text.h"

namespace {

// Both sides in hexadecimal, so that the last bit shows (and the sign of a zero).
std::string Hex(double value) {
    char text[40];
    snprintf(text, sizeof text, "%a", value);
    return text;
}

TEST(ConvertFieldText, ReadsTheLongestDecimalPrefix) {
    for (const FieldTextRow& row : kFieldTextRows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        double value = ConvertFieldText(row.text);
        EXPECT_EQ(Hex(row.read), Hex(value));
        // What the dialog stores: the double, rounded to float.
        EXPECT_EQ(Hex(FloatFromBits(row.stored)), Hex((float)value));
    }
}

struct FormatRow {
    float value;
    const char* expected;
};

const FormatRow kFormatRows[] = {
    {0.0f, "0.000000"},
    {0.25f, "0.250000"},
    {0.5f, "0.500000"},
    {1.0f / 3.0f, "0.333333"},
    {0.666666687f, "0.666667"},
    {-0.5f, "-0.500000"},
    {1e-7f, "0.000000"},
    {3.4028234663852886e38f, "340282346638528859811704183484516925440.000000"},
    {-3.4028234663852886e38f, "-340282346638528859811704183484516925440.000000"},
};

TEST(FormatCenterText, SixDecimalsWithThePoint) {
    for (const FormatRow& row : kFormatRows) {
        char text[kFieldTextCapacity];
        FormatCenterText(text, row.value);
        EXPECT_STREQ(row.expected, text);
    }
}

// A host that set a comma-decimal locale still gets the point in both directions.
TEST(NumberText, CommaLocaleOfTheHostChangesNothing) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "German", "fr_FR.UTF-8", "French"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        if (setlocale(LC_ALL, name) != nullptr && strcmp(localeconv()->decimal_point, ",") == 0) {
            chosen = name;
            break;
        }
    }
    ASSERT_NE(nullptr, chosen) << "no comma-decimal locale available on this system";
    char text[kFieldTextCapacity];
    FormatCenterText(text, 0.5f);
    double half = ConvertFieldText("0.5");
    double commaText = ConvertFieldText("1,5");
    setlocale(LC_ALL, "C");
    EXPECT_STREQ("0.500000", text);
    EXPECT_EQ(0.5, half);
    EXPECT_EQ(1.0, commaText);
}

}  // namespace
