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
    HMODULE m = plugin->module;
    return Find(m, "MQCheckVersion", &plugin->MQCheckVersion, message, messageSize) &&
           Find(m, "MQInit", &plugin->MQInit, message, messageSize) &&
           Find(m, "MQGetPlugInID", &plugin->MQGetPlugInID, message, messageSize) &&
           Find(m, "MQGetPlugInName", &plugin->MQGetPlugInName, message, messageSize) &&
           Find(m, "MQGetPlugInType", &plugin->MQGetPlugInType, message, messageSize) &&
           Find(m, "MQEnumString", &plugin->MQEnumString, message, messageSize) &&
           Find(m, "MQModifyObject", &plugin->MQModifyObject, message, messageSize);
}

int InitPluginWithThisHost(const PluginModule* plugin) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return plugin->MQInit(self);
}
