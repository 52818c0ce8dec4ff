// The plug-in as the host sees it: a DLL loaded by path and its seven exports.
#pragma once
#include <windows.h>

#include "exports.h"

struct PluginModule {
    HMODULE module;
    MQCheckVersion_Proc MQCheckVersion;
    MQInit_Proc MQInit;
    MQGetPlugInID_Proc MQGetPlugInID;
    MQGetPlugInName_Proc MQGetPlugInName;
    MQGetPlugInType_Proc MQGetPlugInType;
    MQEnumString_Proc MQEnumString;
    MQModifyObject_Proc MQModifyObject;
};

// Loads the DLL and looks up all seven exports; false (with a message) if any is missing.
bool LoadPluginModule(const char* path, PluginModule* plugin, char* message, size_t messageSize);

// Initialises the plug-in as the host does: MQInit with this executable's own file name.
int InitPluginWithThisHost(const PluginModule* plugin);
