// The texts a user may type into a field, each with the double that the dialog reads
// from it (ConvertFieldText, number_text.h: the decimal form alone, where the C
// library's atof also reads hexadecimal and the words inf and nan) and what the dialog
// stores (that double rounded to float, as bits). The
// conversion's own tests, the reference model's tests and the dialogs of both DLLs are
// all held to these rows.
// The rows check: plain decimals, and a text whose double is a tie between two floats
// (it is rounded twice, first to double, then to float: rounded once it would store
// 0x3f800001); signs, points and exponents; what ends a number (a comma, letters, a
// lone e); white space; what is not a number at all (letters, full-width digits, the
// hexadecimal and word forms); the 63-character limit; magnitudes beyond the float
// range and beyond double's.
#pragma once
#include <math.h>
#include <stdint.h>

struct FieldTextRow {
    const char* text;
    double read;      // the decimal reading of the first 63 characters
    uint32_t stored;  // the read value rounded to float
};

// clang-format off
static const FieldTextRow kFieldTextRows[] = {
    {"0.00", 0.0, 0x00000000},
    {"0.5", 0.5, 0x3f000000},
    {"1.00", 1.0, 0x3f800000},
    {"0.1", 0.1, 0x3dcccccd},
    {"-0.1", -0.1, 0xbdcccccd},
    {"3.141592", 3.141592, 0x40490fd8},
    {"100", 100.0, 0x42c80000},
    {"001.0500", 1.05, 0x3f866666},
    {"10.5", 10.5, 0x41280000},  // a zero that ends the whole part, with decimals after it
    {"20.25", 20.25, 0x41a20000},
    {"10.500000", 10.5, 0x41280000},
    {"890.123474", 890.123474, 0x445e87e7},
    {"100.001", 100.001, 0x42c80083},
    {"123456789012345678901234567890", 123456789012345678901234567890.0, 0x6fc77488},
    {"1.0000000596046447753906251", 0x1.000001p+0, 0x3f800000},  // just above the tie of 1 and the next float: to double, it is the tie, which goes to even
    {".5", 0.5, 0x3f000000},
    {"5.", 5.0, 0x40a00000},
    {"+3", 3.0, 0x40400000},
    {"-0", -0.0, 0x80000000},
    {"-0.000e5", -0.0, 0x80000000},
    {"1E2", 100.0, 0x42c80000},
    {"  +3e0", 3.0, 0x40400000},
    {"1e000000000000000000001", 10.0, 0x41200000},
    {"1,5", 1.0, 0x3f800000},  // the comma ends the number
    {"-2.5e-1abc", -0.25, 0xbe800000},
    {"  -2.5e-1xyz", -0.25, 0xbe800000},
    {"1e", 1.0, 0x3f800000},
    {"1e+", 1.0, 0x3f800000},
    {"2e+", 2.0, 0x40000000},
    {"   7.25", 7.25, 0x40e80000},
    {"\t\n-1", -1.0, 0xbf800000},
    {"letters", 0.0, 0x00000000},
    {"abc", 0.0, 0x00000000},
    {"   ", 0.0, 0x00000000},
    {"", 0.0, 0x00000000},
    {".", 0.0, 0x00000000},
    {"-", 0.0, 0x00000000},
    {"e5", 0.0, 0x00000000},
    {"\x82\x50", 0.0, 0x00000000},  // a full-width 1 in Shift_JIS
    {"\xef\xbc\x91", 0.0, 0x00000000},  // a full-width 1 in UTF-8
    {"0x10", 0.0, 0x00000000},
    {"inf", 0.0, 0x00000000},
    {"nan", 0.0, 0x00000000},
    {"0.00000000000000000000000000000000000000000000000000000000000001", 0.0, 0x00000000},  // the final 1 is the 64th character: never read
    {"0.0000000000000000000000000000000000000000000000000000000000001", 1e-61, 0x00000000},  // the final 1 is the 63rd character
    {"1e39", 1e39, 0x7f800000},
    {"-1e39", -1e39, 0xff800000},
    {"1e400", INFINITY, 0x7f800000},
    {"-1e+0099999999999999999999", -INFINITY, 0xff800000},
    {"1e99999999999999999999", INFINITY, 0x7f800000},
    {"1e-45", 1e-45, 0x00000001},
    {"0.000000000000000000000000000000000000000000001401298464324817", 1.401298464324817e-45, 0x00000001},
    {"1e-46", 1e-46, 0x00000000},
    {"1e-400", 0.0, 0x00000000},
    {"1e-99999999999999999999", 0.0, 0x00000000},
    {"0e99999999999999999999", 0.0, 0x00000000},
};
// clang-format on
