// The seven exports the host calls, each once: its name and signature, and the
// subsystem that defines it (MQInit binds the host's functions, so it lives with the
// table). The declarations, the _Proc types that hosts and tests load them through,
// the .def file that exports them under these undecorated names, the stand-in host's
// loader and the static check of the DLL all come from this list.
//
// Usage: #define ENTRY(result, name, parameters) / HOST(result, name, parameters), then
// PLUGIN_EXPORT_LIST(ENTRY, HOST).
#pragma once
#include <windows.h>

#include "host_handles.h"

#define PLUGIN_EXPORT_LIST(ENTRY, HOST) \
    ENTRY(unsigned int, MQCheckVersion, (unsigned int hostVersion)) \
    HOST(int, MQInit, (const char* hostModuleName)) \
    ENTRY(void, MQGetPlugInID, (unsigned int* first, unsigned int* second)) \
    ENTRY(const char*, MQGetPlugInName, (void)) \
    ENTRY(int, MQGetPlugInType, (void)) \
    ENTRY(const char*, MQEnumString, (int index)) \
    ENTRY(BOOL, MQModifyObject, (int index, DocHandle doc))

// The host calls every export with the C convention: the caller removes the arguments.
// Only the throwaway builds that prove the 32-bit tests can fail name another one.
#ifndef PLUGIN_EXPORT_CALL
#define PLUGIN_EXPORT_CALL __cdecl
#endif

#define PLUGIN_EXPORT_DECLARE(result, name, parameters) extern "C" result PLUGIN_EXPORT_CALL name parameters;
#define PLUGIN_EXPORT_PROC(result, name, parameters) typedef result(PLUGIN_EXPORT_CALL* name##_Proc) parameters;
#define PLUGIN_EXPORT_SKIP(result, name, parameters)

PLUGIN_EXPORT_LIST(PLUGIN_EXPORT_PROC, PLUGIN_EXPORT_PROC)
