// The seven exports the host calls, with the C calling convention (the caller removes
// the arguments), exported under these undecorated names by Tilvane.def. Hosts and
// tests that load the plug-in use the _Proc types with GetProcAddress.
#pragma once
#include <windows.h>

#include "../host/host_interface.h"

// The host calls every export with the C convention: the caller removes the arguments.
// Only the throwaway builds that prove the 32-bit tests can fail name another one.
#ifndef PLUGIN_EXPORT_CALL
#define PLUGIN_EXPORT_CALL __cdecl
#endif

extern "C" {
unsigned int PLUGIN_EXPORT_CALL MQCheckVersion(unsigned int hostVersion);
int PLUGIN_EXPORT_CALL MQInit(const char* hostModuleName);
void PLUGIN_EXPORT_CALL MQGetPlugInID(unsigned int* first, unsigned int* second);
const char* PLUGIN_EXPORT_CALL MQGetPlugInName(void);
int PLUGIN_EXPORT_CALL MQGetPlugInType(void);
const char* PLUGIN_EXPORT_CALL MQEnumString(int index);
BOOL PLUGIN_EXPORT_CALL MQModifyObject(int index, DocHandle doc);
}

typedef unsigned int(PLUGIN_EXPORT_CALL* MQCheckVersion_Proc)(unsigned int hostVersion);
typedef int(PLUGIN_EXPORT_CALL* MQInit_Proc)(const char* hostModuleName);
typedef void(PLUGIN_EXPORT_CALL* MQGetPlugInID_Proc)(unsigned int* first, unsigned int* second);
typedef const char*(PLUGIN_EXPORT_CALL* MQGetPlugInName_Proc)(void);
typedef int(PLUGIN_EXPORT_CALL* MQGetPlugInType_Proc)(void);
typedef const char*(PLUGIN_EXPORT_CALL* MQEnumString_Proc)(int index);
typedef BOOL(PLUGIN_EXPORT_CALL* MQModifyObject_Proc)(int index, DocHandle doc);

// The plug-in's own module, which holds the dialog template.
extern HINSTANCE g_moduleHandle;
