// en-311's prepared transform; its rotation terms are in rotation/rotation.h.
#pragma once
#include "double_pair.h"

// A run's transform, widened once for all its corners (every widening is exact).
struct PreparedTransform {
    DoublePair center;
    DoublePair move;
    DoublePair scale;
    DoublePair cosine;  // c, c
    DoublePair sine;    // s, −s: new u takes +dv·s, new v takes −du·s
};
