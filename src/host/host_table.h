// The host functions bound by name when the host calls MQInit. The command reaches the
// host only through g_hostFunctions.
#pragma once
#include <stddef.h>

#include "host_function_list.h"
#include "host_interface.h"
#include "plugin_exports.h"
#include "profile.h"  // TILVANE_BINDING_LIST: which names this profile binds

// An entry the command calls has its typed signature; every other entry is only bound.
#define HOST_ENTRY_CALLED(name) name##_Proc name;
#define HOST_ENTRY_BOUND(name) FARPROC name;
#define HOST_ENTRY(name, use) HOST_ENTRY_##use(name)
#define HOST_NOT_BOUND(name, use)

struct HostFunctionTable {
    TILVANE_BINDING_LIST(HOST_ENTRY, HOST_NOT_BOUND)
};

extern HostFunctionTable g_hostFunctions;

// One name of the binding list and where its address is kept.
struct HostBinding {
    const char* name;
    size_t offset;  // into HostFunctionTable
};

extern const HostBinding kHostBindings[];
extern const int kHostBindingCount;

// MQInit: binds every name of the profile's list from the host module it names; 1 only
// when all were found.
PLUGIN_EXPORT_LIST(PLUGIN_EXPORT_SKIP, PLUGIN_EXPORT_DECLARE)

// True when every entry of the table holds an address, as after an MQInit that answered 1.
bool HostTableIsComplete(void);
