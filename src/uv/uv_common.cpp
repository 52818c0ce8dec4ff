// The parts of the arithmetic that both profiles share.
#include "uv_transform.h"
#include "float_rounding.h"

void AccumulateSelection(SelectionCenter* center, UvCoord corner) {
    center->count += 1;
    // Float running sums, in the order the corners arrive.
    float uSum = RoundToFloat(Widen(center->u) + Widen(corner.u));
    float vSum = RoundToFloat(Widen(center->v) + Widen(corner.v));
    center->u = uSum;
    center->v = vSum;
}

UvCoord ApplyUvTransform(UvCoord corner, const TransformParams* params) {
    RotationTerms rotation = PrepareRotation(params->angle);
    return ApplyPreparedTransform(corner, params, &rotation);
}

// x87: all exceptions masked, 64-bit significand, round to nearest.
static const uint16_t kX87Exact = 0x037F;
// SSE: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
static const uint32_t kSseExact = 0x1F80;

void EnterExactArithmetic(FloatingPointControl* saved) {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved->x87ControlWord));
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved->sseControlStatus));
    uint32_t sse = kSseExact | (saved->sseControlStatus & 0x3F);  // keep the sticky flags
    __asm__ __volatile__("fldcw %0" : : "m"(kX87Exact) : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(sse) : "memory");
}

void LeaveExactArithmetic(const FloatingPointControl* saved) {
    __asm__ __volatile__("fldcw %0" : : "m"(saved->x87ControlWord) : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(saved->sseControlStatus) : "memory");
}
