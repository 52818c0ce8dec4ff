// The parts of the arithmetic that both profiles share.
#include "float_rounding.h"
#include "settled_value.h"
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
    UvCoord result = SettledUvCoord(ApplyPreparedTransform(corner, &prepared));
    LeaveExactArithmetic(&host);
    return result;
}
