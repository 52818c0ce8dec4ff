// The seven exports the host calls, with the C calling convention (the caller removes
// the arguments), exported under these undecorated names by Tilvane.def. Hosts and
// tests that load the plug-in use the _Proc types with GetProcAddress.
#pragma once
#include <windows.h>

#include "../host/host_interface.h"

extern "C" {
unsigned int __cdecl MQCheckVersion(unsigned int hostVersion);
int __cdecl MQInit(const char* hostModuleName);
void __cdecl MQGetPlugInID(unsigned int* first, unsigned int* second);
const char* __cdecl MQGetPlugInName(void);
int __cdecl MQGetPlugInType(void);
const char* __cdecl MQEnumString(int index);
BOOL __cdecl MQModifyObject(int index, DocHandle doc);
}

typedef unsigned int(__cdecl* MQCheckVersion_Proc)(unsigned int hostVersion);
typedef int(__cdecl* MQInit_Proc)(const char* hostModuleName);
typedef void(__cdecl* MQGetPlugInID_Proc)(unsigned int* first, unsigned int* second);
typedef const char*(__cdecl* MQGetPlugInName_Proc)(void);
typedef int(__cdecl* MQGetPlugInType_Proc)(void);
typedef const char*(__cdecl* MQEnumString_Proc)(int index);
typedef BOOL(__cdecl* MQModifyObject_Proc)(int index, DocHandle doc);

// The plug-in's own module, which holds the dialog template.
extern HINSTANCE g_moduleHandle;
