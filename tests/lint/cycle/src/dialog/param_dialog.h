// A fixture of lint.includes_cycle: the dialog includes the arithmetic of the command's
// folder, as it once did for the narrowing to float.
#pragma once
#include "../uv/float_rounding.h"
