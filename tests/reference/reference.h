// An independent model of the plug-in's arithmetic and of its dialog's text
// conversions, written from each profile's rules of rounding alone and sharing no code
// with src/. Every operation is one GNU MPFR call whose destination names the precision it
// rounds to, so that the rounding steps can be read off line by line. It is slow
// (microseconds a corner) and meant to be obviously right, not fast.
#pragma once
#include <stdint.h>

#include <string>

#include "float_bits.h"

namespace reference {

enum Profile { kEn311 = 0, kJa240 = 1 };

struct Corner {
    float u;
    float v;
};

// centerU, centerV, moveU, moveV, scaleU, scaleV, angle (degrees), as the dialog stored them.
struct Params {
    float centerU;
    float centerV;
    float moveU;
    float moveV;
    float scaleU;
    float scaleV;
    float angle;
};

struct Mean {
    int32_t count;
    float u;
    float v;
};

// Must be called once before anything else: fixes MPFR's exponent range to double's.
void Init(void);

// The radian angle, widened to double (en-311 rounds it to float first).
double DegreesToRadians(Profile profile, float degrees);

// What a run prepares once from the angle: cos θ and sin θ as the profile keeps them
// (en-311 both as floats; ja-240 the cosine as a float, the sine at 64 bits).
struct Rotation {
    float c;
    long double s;
};
Rotation PreparedRotation(Profile profile, float angle);

// One selected corner moved, scaled and rotated about the center.
Corner Transform(Profile profile, Corner corner, const Params& params);

// en-311's c and s as a C runtime whose double cosine and sine are one unit below
// (index 0), at (1) or above (2) the correctly rounded ones would make them, and
// en-311's transform with such terms in place of the correctly rounded ones.
struct RuntimeTerms {
    float c[3];
    float s[3];
};
RuntimeTerms En311RuntimeTerms(float angle);
Corner TransformEn311WithTerms(Corner corner, const Params& params, float c, float s);

// A row for the table of tests/arithmetic_rows.h, with both profiles' expected bits.
std::string PasteableRow(const char* name, Corner corner, const Params& params);

// The mean of the selected corners: running sums in double, in the order the corners
// arrive, then divided by the count in the profile's way.
Mean SelectionMean(Profile profile, const Corner* corners, int count);

// What the dialog stores for a typed text: the decimal reading (as atof reads the
// decimal form; hexadecimal and inf or nan read as 0) of at most its first 63
// characters, then rounded to float.
double FieldTextValue(const char* text);
float StoredFieldValue(const char* text);

// "%f" of a float: six decimals, the point as separator, exact ties to even.
std::string CenterText(float value);

// A C++ initialiser for a float that reads back exactly: a hexadecimal literal.
void FloatLiteral(float value, char* text, int capacity);

}  // namespace reference
