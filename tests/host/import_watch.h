// Watching what the plug-in asks of Windows and the C runtime: one entry of its import
// address table is pointed at a test's own function, which counts or logs and then
// calls the real one.
#pragma once
#include <windows.h>

// Returns the address the entry held before, or null if the module imports no such name.
void* PatchImport(HMODULE module, const char* function, void* replacement);
