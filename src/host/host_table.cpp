// Binding the host's functions by name. The walk stops at the first missing name and
// leaves the later entries as they were; the host module is released on every path
// after it was opened, so its reference count is the same afterwards.
#include "host_table.h"

#include <string.h>

HostFunctionTable g_hostFunctions;

#define HOST_BINDING(name, use) {#name, offsetof(HostFunctionTable, name)},
const HostBinding kHostBindings[] = {TILVANE_BINDING_LIST(HOST_BINDING, HOST_NOT_BOUND)};
const int kHostBindingCount = sizeof kHostBindings / sizeof kHostBindings[0];

static_assert(sizeof(HostFunctionTable) == sizeof kHostBindings / sizeof kHostBindings[0] * sizeof(FARPROC),
              "every entry is one function address");

static FARPROC ReadEntry(const HostBinding* binding) {
    FARPROC address;
    memcpy(&address, (const char*)&g_hostFunctions + binding->offset, sizeof address);
    return address;
}

static void WriteEntry(const HostBinding* binding, FARPROC address) {
    memcpy((char*)&g_hostFunctions + binding->offset, &address, sizeof address);
}

bool HostTableIsComplete(void) {
    for (int i = 0; i < kHostBindingCount; ++i) {
        if (ReadEntry(&kHostBindings[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

extern "C" int PLUGIN_EXPORT_CALL MQInit(const char* hostModuleName) {
    HMODULE host = LoadLibraryA(hostModuleName);
    if (host == nullptr) {
        return 0;  // table untouched, nothing to release
    }
    int result = 0;
    int bound = 0;
    for (; bound < kHostBindingCount; ++bound) {
        FARPROC address = GetProcAddress(host, kHostBindings[bound].name);
        WriteEntry(&kHostBindings[bound], address);
        if (address == nullptr) {
            break;
        }
    }
    if (bound == kHostBindingCount) {
        result = 1;
    }
    // The addresses stay valid: the host passes its own running module, which stays loaded.
    FreeLibrary(host);
    return result;
}
