// The few window-system and kernel declarations the command's sources use, for building
// the command natively: the test program defines the functions (a link seam), so that
// the command's corner storage and its walk over the faces run under AddressSanitizer,
// UBSan and valgrind. Its behaviour with the real window system is tested under Wine.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define __cdecl

typedef int BOOL;
typedef unsigned int UINT;
typedef unsigned long DWORD;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t INT_PTR;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef intptr_t (*FARPROC)(void);

enum { IDOK = 1, IDCANCEL = 2, MB_OKCANCEL = 0x1, MB_ICONWARNING = 0x30 };

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
HANDLE GetProcessHeap(void);
void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
