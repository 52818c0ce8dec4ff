// pinning-search: for each rounding step of each profile, finds a case on which doing
// that step differently changes the result bits, and prints it as a row for the table
// of tests/arithmetic_rows.h. Not a test: run it when the arithmetic's steps change.
//
//   build/native/tests/reference/pinning-search [START [FAULT]]
//
// The model below is the arithmetic in plain C++ doubles (IEEE double on x86-64, no
// contraction), with one switch per step; the unswitched model is checked against the
// reference model for every row printed, so the rows' expected bits are the reference's.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include "cases.h"
#include "reference.h"

using namespace reference;

namespace {

enum Fault {
    kNone,
    // en-311
    kEnMovedNotRounded,   // uMoved, vMoved kept in double
    kEnScaledNotRounded,  // uScaled, vScaled kept in double
    kEnThetaNotRounded,   // θ kept in double
    kEnMultiplyFirst,     // (degrees × π) / 180 instead of (degrees / 180) × π
    kEnCosineNotRounded,  // c kept in double
    kEnSineNotRounded,    // s kept in double
    kEnSumRegroupedV,     // q·c + (centerV − p·s)
    kEnSumRegroupedU,     // q·s + (p·c + centerU)
    kEnPiNearest,         // the double nearest 3.141592 instead of the float nearest
    // ja-240
    kJaOffsetNotRounded,        // du, dv kept in double
    kJaCenterNotReadded,        // ((move + u) − center)·scale without + center − center
    kJaThetaRounded,            // θ rounded to float
    kJaCosineRoundedViaDouble,  // cos θ rounded to double, then to float
    kJaSineRoundedToDouble,     // s rounded to double
    kJaSineRoundedToFloat,      // s rounded to float
    kJaProductRoundedTwice,     // du·s rounded to 64 bits, then to double
    kJaSumRegroupedV,           // dv·c + (centerV − du·s)
    kJaSumRegroupedU,           // du·c + (dv·s + centerU)
    kJaPiOfPi,                  // the float nearest π/180 instead of 3.141592/180
    kFaultCount
};

const char* const kFaultNames[kFaultCount] = {
    "none",
    "en-311: the moved u and v are rounded to float",
    "en-311: the scaled u and v are rounded to float",
    "en-311: the radian angle is rounded to float",
    "en-311: the degrees are divided by 180 before π multiplies them",
    "en-311: the cosine is rounded to float",
    "en-311: the sine is rounded to float",
    "en-311: new v sums (q·c − p·s) first, then the center",
    "en-311: new u sums (q·s + p·c) first, then the center",
    "en-311: π is the float nearest 3.141592, not the double",
    "ja-240: the offsets du and dv are rounded to float",
    "ja-240: the center is added and taken away again before du, dv are rounded",
    "ja-240: the radian angle stays double",
    "ja-240: the cosine is rounded to float straight from 64 bits",
    "ja-240: the sine keeps 64 bits, not rounded to double",
    "ja-240: the sine is not rounded to float",
    "ja-240: each product with the sine is rounded once to double",
    "ja-240: new v sums (dv·c − du·s) first, then the center",
    "ja-240: new u sums (du·c + dv·s) first, then the center",
    "ja-240: the degree constant is the float nearest 3.141592 / 180, not π / 180",
};

bool IsJa240(int fault) {
    return fault >= kJaOffsetNotRounded;
}

// sin and cos of θ rounded to 64 bits, through MPFR.
void ExtendedSineCosine(double theta, long double* s, long double* c) {
    static mpfr_t x, r;
    static bool ready = false;
    if (!ready) {
        mpfr_inits2(64, x, r, (mpfr_ptr)0);
        ready = true;
    }
    mpfr_set_d(x, theta, MPFR_RNDN);
    mpfr_sin(r, x, MPFR_RNDN);
    *s = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_cos(r, x, MPFR_RNDN);
    *c = mpfr_get_ld(r, MPFR_RNDN);
}

// factor × s rounded once to double (binary128 holds the exact product).
double ProductOnce(double factor, long double s) {
    return (double)((__float128)factor * (__float128)s);
}

double ProductTwice(double factor, long double s) {
    return (double)((long double)factor * s);  // x87 at 64 bits, then to double
}

Corner En311(Corner corner, const Params& p, int fault) {
    double cU = p.centerU, cV = p.centerV;
    double uMoved = (double)corner.u + p.moveU;
    double vMoved = (double)corner.v + p.moveV;
    if (fault != kEnMovedNotRounded) {
        uMoved = (float)uMoved;
        vMoved = (float)vMoved;
    }
    double uScaled = (uMoved - cU) * p.scaleU + cU;
    double vScaled = (vMoved - cV) * p.scaleV + cV;
    if (fault != kEnScaledNotRounded) {
        uScaled = (float)uScaled;
        vScaled = (float)vScaled;
    }
    double pi = fault == kEnPiNearest ? 3.141592 : (double)3.141592f;
    double theta = fault == kEnMultiplyFirst ? ((double)p.angle * pi) / 180.0 : ((double)p.angle / 180.0) * pi;
    if (fault != kEnThetaNotRounded) {
        theta = (float)theta;
    }
    double c = cos(theta);
    double s = sin(theta);
    if (fault != kEnCosineNotRounded) {
        c = (float)c;
    }
    if (fault != kEnSineNotRounded) {
        s = (float)s;
    }
    double q = vScaled - cV;
    double pp = uScaled - cU;
    double newV = fault == kEnSumRegroupedV ? q * c + (cV - pp * s) : (q * c - pp * s) + cV;
    double newU = fault == kEnSumRegroupedU ? q * s + (pp * c + cU) : (q * s + pp * c) + cU;
    return {(float)newU, (float)newV};
}

Corner Ja240(Corner corner, const Params& p, int fault) {
    double cU = p.centerU, cV = p.centerV;
    float perDegree = fault == kJaPiOfPi ? (float)(3.14159265358979323846 / 180.0) : (float)(3.141592 / 180.0);
    double theta = (double)p.angle * perDegree;
    if (fault == kJaThetaRounded) {
        theta = (float)theta;
    }
    long double sExtended, cExtended;
    ExtendedSineCosine(theta, &sExtended, &cExtended);
    double c = fault == kJaCosineRoundedViaDouble ? (float)(double)cExtended : (float)cExtended;
    long double s = sExtended;
    if (fault == kJaSineRoundedToDouble) {
        s = (double)sExtended;
    } else if (fault == kJaSineRoundedToFloat) {
        s = (float)sExtended;
    }
    double dvStretched = (((double)p.moveV + corner.v) - cV) * p.scaleV;
    double duStretched = (((double)p.moveU + corner.u) - cU) * p.scaleU;
    double dv = fault == kJaCenterNotReadded ? dvStretched : (dvStretched + cV) - cV;
    double du = fault == kJaCenterNotReadded ? duStretched : (duStretched + cU) - cU;
    if (fault != kJaOffsetNotRounded) {
        dv = (float)dv;
        du = (float)du;
    }
    double dus = fault == kJaProductRoundedTwice ? ProductTwice(du, s) : ProductOnce(du, s);
    double dvs = fault == kJaProductRoundedTwice ? ProductTwice(dv, s) : ProductOnce(dv, s);
    double newV = fault == kJaSumRegroupedV ? dv * c + (cV - dus) : (dv * c - dus) + cV;
    double newU = fault == kJaSumRegroupedU ? du * c + (dvs + cU) : (du * c + dvs) + cU;
    return {(float)newU, (float)newV};
}

Corner Model(Corner corner, const Params& p, int fault) {
    return IsJa240(fault) ? Ja240(corner, p, fault) : En311(corner, p, fault);
}

bool Same(Corner a, Corner b) {
    return FloatBits(a.u) == FloatBits(b.u) && FloatBits(a.v) == FloatBits(b.v);
}

void Literal(float value, char* text) {
    FloatLiteral(value, text, 48);
}

}  // namespace

int main(int argc, char** argv) {
    Init();
    Random random = {argc > 1 ? strtoull(argv[1], nullptr, 0) : 0x70696e73ull};
    int onlyFault = argc > 2 ? atoi(argv[2]) : 0;
    for (int fault = 1; fault < kFaultCount; ++fault) {
        if (onlyFault != 0 && fault != onlyFault) {
            continue;
        }
        bool found = false;
        for (long attempt = 0; attempt < 20000000 && !found; ++attempt) {
            // Plain cases first: a pinning row reads best with small, typed-looking values.
            Params p;
            Corner corner;
            if (fault == kJaProductRoundedTwice) {
                // A double rounding of du·s shows only where the rotated v nearly cancels:
                // center 0, nothing moved or scaled, v = u·s/c rounded to float.
                p = {0, 0, 0, 0, 1, 1, (float)((int)Below(&random, 72001) - 36000) / 100.0f};
                long double sExtended, cExtended;
                ExtendedSineCosine((double)p.angle * (double)(float)(3.141592 / 180.0), &sExtended, &cExtended);
                corner.u = (float)((int32_t)Next(&random)) * 0x1p-29f;
                corner.v = (float)((long double)corner.u * sExtended / (float)cExtended);
            } else if (attempt < 2000000) {
                p = {0, 0, 0, 0, 1, 1, (float)((int)Below(&random, 721) - 360)};
                if (Below(&random, 2)) {
                    p.centerU = (float)Below(&random, 9) / 8.0f;
                    p.centerV = (float)Below(&random, 9) / 8.0f;
                }
                if (Below(&random, 2)) {
                    p.moveU = (float)((int)Below(&random, 2001) - 1000) / 1000.0f;
                    p.moveV = (float)((int)Below(&random, 2001) - 1000) / 1000.0f;
                }
                if (Below(&random, 2)) {
                    p.scaleU = (float)((int)Below(&random, 41) - 20) / 8.0f;
                    p.scaleV = (float)((int)Below(&random, 41) - 20) / 8.0f;
                }
                if (Below(&random, 4) == 0) {
                    p.angle = (float)((int)Below(&random, 72001) - 36000) / 100.0f;
                }
                corner = {(float)Below(&random, 1001) / 1000.0f, (float)Below(&random, 1001) / 1000.0f};
            } else {
                p = DrawParams(&random, AngleWithinTenTurns(&random));
                corner = DrawCorner(&random, p);
            }
            Corner right = IsJa240(fault) ? Ja240(corner, p, kNone) : En311(corner, p, kNone);
            Corner wrong = Model(corner, p, fault);
            if (Same(right, wrong) || isnan(right.u) || isnan(right.v)) {
                continue;
            }
            Profile profile = IsJa240(fault) ? kJa240 : kEn311;
            Corner checked = Transform(profile, corner, p);
            if (!Same(checked, right)) {
                fprintf(stderr, "the search model and the reference disagree: %s\n", kFaultNames[fault]);
                return 1;
            }
            Corner en = Transform(kEn311, corner, p);
            Corner ja = Transform(kJa240, corner, p);
            char t[9][48];
            Literal(corner.u, t[0]);
            Literal(corner.v, t[1]);
            const float values[7] = {p.centerU, p.centerV, p.moveU, p.moveV, p.scaleU, p.scaleV, p.angle};
            for (int i = 0; i < 7; ++i) {
                Literal(values[i], t[2 + i]);
            }
            printf("    // Pins: %s (that step done otherwise gives %08x %08x).\n", kFaultNames[fault],
                   (unsigned)FloatBits(wrong.u), (unsigned)FloatBits(wrong.v));
            printf(
                "    {\"pins %s\", {%s, %s},\n     {%s, %s, %s, %s, %s, %s, %s},\n"
                "     {{0x%08x, 0x%08x}, {0x%08x, 0x%08x}}},\n",
                kFaultNames[fault], t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], (unsigned)FloatBits(en.u),
                (unsigned)FloatBits(en.v), (unsigned)FloatBits(ja.u), (unsigned)FloatBits(ja.v));
            found = true;
        }
        if (!found) {
            printf("    // No case found: %s\n", kFaultNames[fault]);
        }
    }
    return 0;
}
