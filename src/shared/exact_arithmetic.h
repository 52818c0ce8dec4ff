// The floating-point settings the plug-in's arithmetic relies on: rounding to nearest,
// no flushing of tiny values to zero, and the x87 unit's full 64-bit significand for
// ja-240's extended sine. A host may have set any of them otherwise; the command's
// passes and the dialog's reading of its fields run between these two calls, which
// hand the host's settings back.
#pragma once
#include <stdint.h>

struct FloatingPointControl {
    uint16_t x87ControlWord;
    uint32_t sseControlStatus;
};
void EnterExactArithmetic(FloatingPointControl* saved);
void LeaveExactArithmetic(const FloatingPointControl* saved);
