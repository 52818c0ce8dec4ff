// The sine and cosine of ja-240's radian angle in extended precision: each the exact
// value rounded once to a 64-bit significand.
//
// Why not the x87 unit's fsin and fcos: they reduce the argument with a π of 66 bits
// and are not correctly rounded even after that (on this project's machines 2.5% of
// angles within ten turns came out one unit off, and further off near multiples of π
// and for large angles), their last bits differ between processor makers, and an
// emulated processor may compute them in double precision only. Any of that changes
// result bits where the rotated offsets nearly cancel. Here the argument is reduced with
// enough bits of 2/π and the series is summed in double-double arithmetic, within 2^-101
// of the exact value (the bound is beside the series), so the one rounding to 64 bits is
// the only one that shows unless the exact value lies within 2^-37 of a 64-bit unit of a
// rounding boundary.
#pragma once

struct ExtendedSineCosine {
    long double sine;
    long double cosine;
};

// For a finite θ; an infinite or NaN θ gives NaN for both.
ExtendedSineCosine ExtendedSineAndCosine(double theta);
