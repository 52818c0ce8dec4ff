// A fixture of lint.includes_cycle.
#pragma once
