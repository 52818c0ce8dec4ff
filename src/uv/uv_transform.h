// Mean of the selected UV corners, and the move, scale and rotation about a center.
// The profile's own folder (en-311/ or ja-240/) decides where values are narrowed to
// float (uv_rounding.cpp), and its rotation/ folder which degree constant, sine and
// cosine are used; callers never see the difference.
#pragma once
#include "exact_arithmetic.h"  // EnterExactArithmetic, LeaveExactArithmetic
#include "rotation.h"          // RotationTerms, DegreesToRadians, PrepareRotation of the profile being built
#include "uv_profile.h"        // PreparedTransform of the profile being built
#include "uv_types.h"

void AccumulateSelection(SelectionCenter* center, UvCoord corner);
void FinishSelectionCenter(SelectionCenter* center);

// A run prepares its transform once (the rotation terms, and every float widened as the
// profile's arithmetic takes it) and applies it to every selected corner, with the same
// bits as ApplyUvTransform gives. Both run between EnterExactArithmetic and
// LeaveExactArithmetic.
PreparedTransform PrepareTransform(const TransformParams* params);
UvCoord ApplyPreparedTransform(UvCoord corner, const PreparedTransform* prepared);

// One corner, with the whole exact-arithmetic section around it.
UvCoord ApplyUvTransform(UvCoord corner, const TransformParams* params);
