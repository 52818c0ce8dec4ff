/*
 * Loads a plug-in DLL and resolves its exports into a PluginModule; LoadPluginModule must succeed
 * before InitPluginWithThisHost may call through MQInit.
 */
#include "plugin_module.h"

#include <stdio.h>

template <typename Proc>
static bool Find(HMODULE module, const char* name, Proc* proc, char* message, size_t messageSize) {
    *proc = (Proc)(void*)GetProcAddress(module, name);
    if (*proc == nullptr) {
        snprintf(message, messageSize, "the plug-in does not export %s", name);
        return false;
    }
    return true;
}

bool LoadPluginModule(const char* path, PluginModule* plugin, char* message, size_t messageSize) {
    *plugin = PluginModule{};
    plugin->module = LoadLibraryA(path);
    if (plugin->module == nullptr) {
        snprintf(message, messageSize, "cannot load %s (error %lu)", path, GetLastError());
        return false;
    }
    // In the list's order; the first missing name is the one reported.
#define PLUGIN_MODULE_FIND(result, name, parameters) Find(plugin->module, #name, &plugin->name, message, messageSize)&&
    // Expands to a chain of Find calls joined by && and closed by true, so the first failure stops
    // the chain and the later pointers stay null.
    return PLUGIN_EXPORT_LIST(PLUGIN_MODULE_FIND, PLUGIN_MODULE_FIND) true;
}

int InitPluginWithThisHost(const PluginModule* plugin) {
    char self[MAX_PATH];
    // A null module handle means the running executable, which is where the host functions are
    // exported.
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return plugin->MQInit(self);
}
