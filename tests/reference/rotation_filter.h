// A fast stand-in for MPFR's sine and cosine, for the sweep of every angle: a
// double-double value of sin θ and cos θ with a proven bound on its error. It settles
// a rounding only when the whole interval value ± bound rounds to one result; every
// other angle goes to MPFR. Written apart from the plug-in's own sine (other reduction,
// other product, constants from MPFR at start-up), so that a fault of one is not
// repeated in the other.
#pragma once
#include <stdint.h>

namespace reference {

// hi + lo, unevaluated.
struct Approximation {
    double hi;
    double lo;
};

// |(hi + lo) − exact| <= kFilterBound · |hi|: see rotation_filter.cpp for the proof.
extern const double kFilterBound;

// Must be called once, after reference::Init: takes 2/π, π/2 and 1/k! from MPFR.
void InitFilter(void);

// sin θ and cos θ for a finite θ with 2^-160 <= |θ| < 2^1000, or θ = 0. Answers false
// (and the caller asks MPFR) where the reduced argument would come too close to a
// multiple of π/2 for the bound to hold, which no typed angle does.
bool FilterSineCosine(double theta, Approximation* sine, Approximation* cosine);

// The one result every value of the interval rounds to, if there is one. Rounding is
// monotone, so the interval's two ends decide. Each answers false where they differ.
bool SettledDouble(Approximation value, double* result);          // to double
bool SettledFloatOfDouble(Approximation value, float* result);    // to double, then float
bool SettledExtended(Approximation value, long double* result);   // to 64 bits
bool SettledFloatOfExtended(Approximation value, float* result);  // to 64 bits, then float

}  // namespace reference
