// The field texts as the dialog reads and writes them.
#include <gtest/gtest.h>

#include <locale.h>
#include <math.h>
#include <string.h>

#include <string>

#include "number_text.h"

namespace {

// Texts a user may type, and what atof's reading of them gives.
// The rows check: plain decimals; what ends a number (a comma, letters, a lone e);
// white space; what is not a number at all (letters, full-width digits, the
// hexadecimal and word forms); the 63-character limit; exponents beyond range.
struct ConversionRow {
    const char* text;
    double expected;
};

const std::string kSixtyFourCharacters = "0." + std::string(61, '0') + "1";
const std::string kSixtyThreeCharacters = "0." + std::string(60, '0') + "1";

const ConversionRow kConversionRows[] = {
    {"0.5", 0.5},
    {"0.1", 0.1},
    {"1.00", 1.0},
    {"-2.5e-1abc", -0.25},
    {".5", 0.5},
    {"5.", 5.0},
    {"+3", 3.0},
    {"   7.25", 7.25},
    {"\t\n-1", -1.0},
    {"1,5", 1.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"1E2", 100.0},
    {"100", 100.0},
    {"001.0500", 1.05},
    {"10.5", 10.5},  // a zero that ends the whole part, with decimals after it
    {"20.25", 20.25},
    {"10.500000", 10.5},
    {"890.123474", 890.123474},
    {"100.001", 100.001},
    {"1e39", 1e39},
    {"-1e39", -1e39},
    {"1e400", INFINITY},
    {"1e-400", 0.0},
    {"1e99999999999999999999", INFINITY},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"0.000000000000000000000000000000000000000000001401298464324817", 1.401298464324817e-45},
    {"letters", 0.0},
    {"   ", 0.0},
    {"", 0.0},
    {".", 0.0},
    {"-", 0.0},
    {"e5", 0.0},
    {"\x82\x50", 0.0},      // full-width 1 in Shift_JIS
    {"\xef\xbc\x91", 0.0},  // full-width 1 in UTF-8
    {"0x10", 0.0},
    {"inf", 0.0},
    {"nan", 0.0},
    {kSixtyFourCharacters.c_str(), 0.0},  // the final 1 is the 64th character
    {kSixtyThreeCharacters.c_str(), 1e-61},
};

TEST(ConvertFieldText, ReadsTheLongestDecimalPrefix) {
    for (const ConversionRow& row : kConversionRows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        double value = ConvertFieldText(row.text);
        EXPECT_EQ(row.expected, value);
        EXPECT_EQ(signbit(row.expected), signbit(value));
    }
}

TEST(ConvertFieldText, MinusZeroKeepsItsSign) {
    EXPECT_TRUE(signbit(ConvertFieldText("-0")));
    EXPECT_TRUE(signbit(ConvertFieldText("-0.000e5")));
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
