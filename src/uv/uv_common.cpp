// The parts of the arithmetic that both profiles share.
#include "float_rounding.h"
#include "uv_transform.h"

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
    PreparedTransform prepared = PrepareTransform(params);
    // Stored before the host's settings come back: with the transform inlined, the
    // compiler would otherwise round to float after that call (it keeps the unrounded
    // value in a register the call preserves).
    volatile UvCoord result = ApplyPreparedTransform(corner, &prepared);
    LeaveExactArithmetic(&host);
    return UvCoord{result.u, result.v};
}
