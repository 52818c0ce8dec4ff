// The modal dialog that collects the seven numbers of one transform.
#pragma once
#include <windows.h>

INT_PTR CALLBACK ParamDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog owned by the host's window. IDOK (1) only after a complete OK, when
// g_transformParams holds that OK's seven values; anything else otherwise.
INT_PTR RunParamDialog(HWND owner);
