// The parts of the arithmetic that both profiles share.
#include "float_rounding.h"
#include "uv_transform.h"
#include "x87_control.h"

void AccumulateSelection(SelectionCenter* center, UvCoord corner) {
    center->count += 1;
    // Double running sums, in the order the corners arrive.
    center->sumU = center->sumU + Widen(corner.u);
    center->sumV = center->sumV + Widen(corner.v);
}

// One corner on its own: the whole exact-arithmetic section around one transform.
UvCoord ApplyUvTransform(UvCoord corner, const TransformParams* params) {
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    RotationTerms rotation = PrepareRotation(params->angle);
    UvCoord result = ApplyPreparedTransform(corner, params, &rotation);
    LeaveExactArithmetic(&host);
    return result;
}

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
