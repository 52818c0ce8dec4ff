// The plug-in's process-wide records, live while the library is loaded. Each has one
// writer and one reader in different subsystems, so both include them from here:
// the command writes the selection center and the dialog shows it; the dialog writes
// the transform on OK and the command applies it; the module entry keeps the module
// handle and the dialog loads its template from that module.
#pragma once
#include <windows.h>

#include "uv_types.h"

extern SelectionCenter g_selectionCenter;  // defined with the command
extern TransformParams g_transformParams;  // defined with the command
extern HINSTANCE g_moduleHandle;           // defined with the module entry
