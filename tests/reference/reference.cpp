// The reference model. One line per step of the arithmetic as the product describes
// it; each step is a call that names the precision it rounds to:
//   Add, Sub, Mul, Div    one double operation: the exact result rounded once to double
//   RoundToFloat          a double (or extended) value rounded once to float
//   MulBySine             a double times the extended sine, rounded once to double
// All rounding is to nearest, ties to even. MPFR computes each exact result and rounds
// it to the precision of the destination; Init gives MPFR double's exponent range and
// every double result passes through mpfr_subnormalize, MPFR's documented way to round
// as IEEE double does, subnormals and overflow included.
#include "reference.h"

#include <locale.h>
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <string.h>

#include <regex>

namespace reference {
namespace {

mpfr_t x, y;        // operands: 64 bits hold any float, double or extended value exactly
mpfr_t asDouble;    // 53 bits: a result rounded to double
mpfr_t asExtended;  // 64 bits: a result rounded to the x87 unit's extended precision
mpfr_t wide;        // 256 bits: constants derived from their decimal description

void Exact(mpfr_t to, double value) {
    mpfr_set_d(to, value, MPFR_RNDN);  // exact: `to` has at least 53 bits
}

double RoundedDouble(int ternary) {
    mpfr_subnormalize(asDouble, ternary, MPFR_RNDN);
    return mpfr_get_d(asDouble, MPFR_RNDN);  // exact: asDouble already holds a double
}

double Add(double a, double b) {
    Exact(x, a);
    Exact(y, b);
    return RoundedDouble(mpfr_add(asDouble, x, y, MPFR_RNDN));
}

double Sub(double a, double b) {
    Exact(x, a);
    Exact(y, b);
    return RoundedDouble(mpfr_sub(asDouble, x, y, MPFR_RNDN));
}

double Mul(double a, double b) {
    Exact(x, a);
    Exact(y, b);
    return RoundedDouble(mpfr_mul(asDouble, x, y, MPFR_RNDN));
}

double Div(double a, double b) {
    Exact(x, a);
    Exact(y, b);
    return RoundedDouble(mpfr_div(asDouble, x, y, MPFR_RNDN));
}

float RoundToFloat(double value) {
    Exact(x, value);
    return mpfr_get_flt(x, MPFR_RNDN);
}

// The standard library's double cosine and sine: the exact value rounded to double.
double CosRoundedToDouble(double theta) {
    Exact(x, theta);
    return RoundedDouble(mpfr_cos(asDouble, x, MPFR_RNDN));
}

double SinRoundedToDouble(double theta) {
    Exact(x, theta);
    return RoundedDouble(mpfr_sin(asDouble, x, MPFR_RNDN));
}

// A decimal text rounded to the nearest float, through a wide intermediate so that the
// one rounding that counts is the last.
float FloatNearest(const char* decimal) {
    mpfr_set_str(wide, decimal, 10, MPFR_RNDN);
    return mpfr_get_flt(wide, MPFR_RNDN);
}

// The two ways the profiles take π as 3.141592, derived from that description.
// en-311: the float nearest to 3.141592, widened to double.
double PiAsTyped(void) {
    return FloatNearest("3.141592");
}

// ja-240: the float nearest to 3.141592 / 180.
double RadiansPerDegree(void) {
    mpfr_set_str(wide, "3.141592", 10, MPFR_RNDN);
    mpfr_div_ui(wide, wide, 180, MPFR_RNDN);
    return mpfr_get_flt(wide, MPFR_RNDN);
}

// ja-240's rotation terms for one angle: the cosine rounded to float from its extended
// value, the sine kept at 64 bits. Both are exact functions of the angle; the last
// angle's terms are kept, since a run applies one angle to many corners.
struct Ja240Rotation {
    uint32_t angleBits;
    bool valid;
    float c;
    mpfr_t s;  // 64 bits
};
Ja240Rotation ja240Rotation;

void PrepareJa240(float angle) {
    if (ja240Rotation.valid && ja240Rotation.angleBits == FloatBits(angle)) {
        return;
    }
    double theta = Mul(angle, RadiansPerDegree());
    Exact(x, theta);
    mpfr_cos(asExtended, x, MPFR_RNDN);                     // cos θ rounded to 64 bits
    ja240Rotation.c = mpfr_get_flt(asExtended, MPFR_RNDN);  // then to float
    mpfr_sin(ja240Rotation.s, x, MPFR_RNDN);                // sin θ rounded to 64 bits, kept
    ja240Rotation.angleBits = FloatBits(angle);
    ja240Rotation.valid = true;
}

// factor × the extended sine, the exact product rounded once to double.
double MulBySine(double factor) {
    Exact(x, factor);
    return RoundedDouble(mpfr_mul(asDouble, x, ja240Rotation.s, MPFR_RNDN));
}

// en-311's rotation terms for one angle, both rounded to float; the last angle's are
// kept, as ja-240's are.
struct En311Rotation {
    uint32_t angleBits;
    bool valid;
    float c;
    float s;
};
En311Rotation en311Rotation;

void PrepareEn311(float angle) {
    if (en311Rotation.valid && en311Rotation.angleBits == FloatBits(angle)) {
        return;
    }
    float theta = RoundToFloat(Mul(Div(angle, 180.0), PiAsTyped()));
    en311Rotation.c = RoundToFloat(CosRoundedToDouble(theta));
    en311Rotation.s = RoundToFloat(SinRoundedToDouble(theta));
    en311Rotation.angleBits = FloatBits(angle);
    en311Rotation.valid = true;
}

Corner TransformEn311(Corner corner, const Params& p) {
    PrepareEn311(p.angle);
    return TransformEn311WithTerms(corner, p, en311Rotation.c, en311Rotation.s);
}

Corner TransformJa240(Corner corner, const Params& p) {
    PrepareJa240(p.angle);
    float c = ja240Rotation.c;
    float dv = RoundToFloat(Sub(Add(Mul(Sub(Add(p.moveV, corner.v), p.centerV), p.scaleV), p.centerV), p.centerV));
    float du = RoundToFloat(Sub(Add(Mul(Sub(Add(p.moveU, corner.u), p.centerU), p.scaleU), p.centerU), p.centerU));
    float newV = RoundToFloat(Add(Sub(Mul(dv, c), MulBySine(du)), p.centerV));
    float newU = RoundToFloat(Add(Add(Mul(du, c), MulBySine(dv)), p.centerU));
    return {newU, newV};
}

}  // namespace

void Init(void) {
    mpfr_set_emin(-1073);  // double: the smallest subnormal is 2^-1074 = 0.5 × 2^-1073
    mpfr_set_emax(1024);
    mpfr_inits2(64, x, y, asExtended, (mpfr_ptr)0);
    mpfr_init2(asDouble, 53);
    mpfr_init2(wide, 256);
    mpfr_init2(ja240Rotation.s, 64);
    ja240Rotation.valid = false;
    en311Rotation.valid = false;
}

Rotation PreparedRotation(Profile profile, float angle) {
    if (profile == kEn311) {
        PrepareEn311(angle);
        return {en311Rotation.c, en311Rotation.s};
    }
    PrepareJa240(angle);
    return {ja240Rotation.c, mpfr_get_ld(ja240Rotation.s, MPFR_RNDN)};  // 64 bits: exact
}

double DegreesToRadians(Profile profile, float degrees) {
    if (profile == kEn311) {
        return RoundToFloat(Mul(Div(degrees, 180.0), PiAsTyped()));
    }
    return Mul(degrees, RadiansPerDegree());
}

Corner Transform(Profile profile, Corner corner, const Params& params) {
    return profile == kEn311 ? TransformEn311(corner, params) : TransformJa240(corner, params);
}

Mean SelectionMean(Profile profile, const Corner* corners, int count) {
    Mean mean = {0, 0.0f, 0.0f};
    double sumU = 0.0;
    double sumV = 0.0;
    for (int i = 0; i < count; ++i) {
        mean.count += 1;
        sumU = Add(sumU, corners[i].u);
        sumV = Add(sumV, corners[i].v);
    }
    if (mean.count == 0) {
        return mean;
    }
    if (profile == kEn311) {
        float n = RoundToFloat(mean.count);
        mean.u = RoundToFloat(Div(sumU, n));
        mean.v = RoundToFloat(Div(sumV, n));
    } else {
        double r = Div(1.0, mean.count);
        mean.u = RoundToFloat(Mul(sumU, r));
        mean.v = RoundToFloat(Mul(sumV, r));
    }
    return mean;
}

double FieldTextValue(const char* text) {
    // White space, then the longest decimal number; at most 63 characters are read.
    static const std::regex kNumber("^[ \t\n\v\f\r]*([+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?)");
    std::string field(text, strnlen(text, 63));
    std::smatch match;
    if (!std::regex_search(field, match, kNumber)) {
        return 0.0;
    }
    std::string number = match[1].str();
    // MPFR reads an exponent into a long; one of more than six digits puts the value far
    // outside double's range either way (the digits before it are at most 63), so it is
    // clamped to six nines with its sign.
    static const std::regex kLongExponent("([eE][+-]?)0*[1-9][0-9]{6,}$");
    std::smatch exponent;
    if (std::regex_search(number, exponent, kLongExponent)) {
        number = exponent.prefix().str() + exponent[1].str() + "999999";
    }
    return RoundedDouble(mpfr_strtofr(asDouble, number.c_str(), nullptr, 10, MPFR_RNDN));
}

float StoredFieldValue(const char* text) {
    return RoundToFloat(FieldTextValue(text));
}

std::string CenterText(float value) {
    // The point, whatever locale the calling program has chosen.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    locale_t caller = uselocale(cLocale);
    char text[128];
    Exact(x, value);
    mpfr_snprintf(text, sizeof text, "%.6RNf", x);
    uselocale(caller);
    return text;
}

void FloatLiteral(float value, char* text, int capacity) {
    if (isinf(value)) {
        snprintf(text, (size_t)capacity, "%sINFINITY", value < 0 ? "-" : "");
    } else if (isnan(value)) {
        snprintf(text, (size_t)capacity, "NAN");
    } else {
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
        locale_t caller = uselocale(cLocale);
        snprintf(text, (size_t)capacity, "%af", (double)value);
        uselocale(caller);
    }
}

Corner TransformEn311WithTerms(Corner corner, const Params& p, float c, float s) {
    float uMoved = RoundToFloat(Add(corner.u, p.moveU));
    float vMoved = RoundToFloat(Add(corner.v, p.moveV));
    float uScaled = RoundToFloat(Add(Mul(Sub(uMoved, p.centerU), p.scaleU), p.centerU));
    float vScaled = RoundToFloat(Add(Mul(Sub(vMoved, p.centerV), p.scaleV), p.centerV));
    double du = Sub(uScaled, p.centerU);
    double dv = Sub(vScaled, p.centerV);
    float newV = RoundToFloat(Add(Sub(Mul(dv, c), Mul(du, s)), p.centerV));
    float newU = RoundToFloat(Add(Add(Mul(dv, s), Mul(du, c)), p.centerU));
    return {newU, newV};
}

RuntimeTerms En311RuntimeTerms(float angle) {
    float theta = RoundToFloat(Mul(Div(angle, 180.0), PiAsTyped()));
    double c = CosRoundedToDouble(theta);
    double sine = SinRoundedToDouble(theta);
    RuntimeTerms terms;
    for (int i = 0; i < 3; ++i) {
        double direction = i == 0 ? -INFINITY : INFINITY;
        terms.c[i] = RoundToFloat(i == 1 ? c : nextafter(c, direction));
        terms.s[i] = RoundToFloat(i == 1 ? sine : nextafter(sine, direction));
    }
    return terms;
}

std::string PasteableRow(const char* name, Corner corner, const Params& p) {
    Corner en = Transform(kEn311, corner, p);
    Corner ja = Transform(kJa240, corner, p);
    char row[600];
    char values[9][48];
    const float floats[9] = {corner.u, corner.v, p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
    for (int i = 0; i < 9; ++i) {
        FloatLiteral(floats[i], values[i], sizeof values[i]);
    }
    snprintf(row, sizeof row,
             "    {\"%s\", {%s, %s},\n     {%s, %s, %s, %s, %s, %s, %s},\n"
             "     {{0x%08x, 0x%08x}, {0x%08x, 0x%08x}}},",
             name, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8],
             (unsigned)FloatBits(en.u), (unsigned)FloatBits(en.v), (unsigned)FloatBits(ja.u),
             (unsigned)FloatBits(ja.v));
    return row;
}

}  // namespace reference
