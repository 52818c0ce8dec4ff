// The plug-in as the host sees it: a DLL loaded by path and its seven exports.
#pragma once
#include <windows.h>

#include "plugin_exports.h"

#define PLUGIN_MODULE_MEMBER(result, name, parameters) name##_Proc name;

struct PluginModule {
    HMODULE module;
    PLUGIN_EXPORT_LIST(PLUGIN_MODULE_MEMBER, PLUGIN_MODULE_MEMBER)
};

// Loads the DLL and looks up all seven exports; false (with a message) if any is missing.
bool LoadPluginModule(const char* path, PluginModule* plugin, char* message, size_t messageSize);

// Initialises the plug-in as the host does: MQInit with this executable's own file name.
int InitPluginWithThisHost(const PluginModule* plugin);
