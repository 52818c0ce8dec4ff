// The x87 unit's control word: its exception masks, rounding and precision. The SSE
// unit does all the double arithmetic; the x87 unit only rounds ja-240's extended sine
// and cosine, at its full precision.
#pragma once
#include <stdint.h>

// All exceptions masked, rounding to nearest, significand of 64 bits.
static const uint16_t kX87Nearest64 = 0x037F;

static inline uint16_t ReadX87Control(void) {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

static inline void WriteX87Control(uint16_t word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}
