// en-311 takes cos θ and sin θ from the C runtime's double functions. On Windows that
// runtime is msvcrt.dll, which the plug-in imports from already. Called by their plain
// names, the compiler's own library would link its x87 sine and cosine into the DLL
// instead: they reduce large arguments with the x87 unit's 66-bit π (and by fprem1 with
// its 64-bit 2π beyond 2^63), and for large angles (every block tried from 8.6·10^9
// degrees up) gave c and s unlike any double sine's. The import library names
// msvcrt.dll's entries __imp_sin and __imp_cos (with the i686 underscore, __imp__sin and
// __imp__cos); calls through them are calls into the runtime. Elsewhere the C library's
// own are the runtime's.
#pragma once
#include <math.h>

#if defined(_WIN32) && defined(__x86_64__)
extern double (*const kRuntimeSine)(double) __asm__("__imp_sin");
extern double (*const kRuntimeCosine)(double) __asm__("__imp_cos");
#elif defined(_WIN32)
extern double (*const kRuntimeSine)(double) __asm__("__imp__sin");
extern double (*const kRuntimeCosine)(double) __asm__("__imp__cos");
#endif

static inline double RuntimeSine(double x) {
#if defined(_WIN32)
    return kRuntimeSine(x);
#else
    return sin(x);
#endif
}

static inline double RuntimeCosine(double x) {
#if defined(_WIN32)
    return kRuntimeCosine(x);
#else
    return cos(x);
#endif
}
