// Entering and leaving the exact-arithmetic section: the host's x87 control word and
// SSE control are saved, set for the plug-in's arithmetic, and handed back.
#include "exact_arithmetic.h"

#include "x87_control.h"

// SSE: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
static const uint32_t kSseExact = 0x1F80;

void EnterExactArithmetic(FloatingPointControl* saved) {
    saved->x87ControlWord = ReadX87Control();
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved->sseControlStatus));
    uint32_t sse = kSseExact | (saved->sseControlStatus & 0x3F);  // keep the sticky flags
    WriteX87Control(kX87Nearest64);
    __asm__ __volatile__("ldmxcsr %0" : : "m"(sse) : "memory");
}

void LeaveExactArithmetic(const FloatingPointControl* saved) {
    WriteX87Control(saved->x87ControlWord);
    __asm__ __volatile__("ldmxcsr %0" : : "m"(saved->sseControlStatus) : "memory");
}
