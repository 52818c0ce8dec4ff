// A value formed between EnterExactArithmetic and LeaveExactArithmetic must be rounded
// before the host's settings come back. Those calls order memory only: a value the
// compiler still keeps in a register (an unrounded double in a register the call
// preserves) may be narrowed after them, under the host's rounding. Storing it where
// the compiler must make the store pins every rounding that forms it before that call.
#pragma once
#include "uv_types.h"

static inline float SettledFloat(float value) {
    volatile float stored = value;
    return stored;
}

static inline UvCoord SettledUvCoord(UvCoord value) {
    volatile UvCoord stored = value;
    return UvCoord{stored.u, stored.v};
}
