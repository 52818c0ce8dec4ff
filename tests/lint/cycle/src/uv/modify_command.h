// A fixture of lint.includes_cycle: the command includes the dialog.
#pragma once
#include "../dialog/param_dialog.h"
