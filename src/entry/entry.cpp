// The plug-in's identity, its version handshake and the dispatch of its one command.
// Everything here but DllMain (which keeps the module handle) and MQModifyObject
// answers fixed values of the profile.
#include "exports.h"

#include "../uv/modify_command.h"
#include "process_records.h"
#include "profile.h"

HINSTANCE g_moduleHandle;

// The host checks both halves of this pair to tell plug-ins apart.
static const unsigned int kPlugInIdFirst = 0x51081A00;
static const unsigned int kPlugInIdSecond = 0x51081B09;
static const int kPlugInKindObject = 4;  // a command that modifies the current object

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reason;
    (void)reserved;
    g_moduleHandle = instance;  // the same value at every notification
    return TRUE;
}

extern "C" unsigned int PLUGIN_EXPORT_CALL MQCheckVersion(unsigned int hostVersion) {
    return hostVersion >= kLowestHostVersion ? kInterfaceLevel : 0;
}

extern "C" void PLUGIN_EXPORT_CALL MQGetPlugInID(unsigned int* first, unsigned int* second) {
    *first = kPlugInIdFirst;
    *second = kPlugInIdSecond;
}

extern "C" const char* PLUGIN_EXPORT_CALL MQGetPlugInName(void) {
    return kNameText;
}

extern "C" int PLUGIN_EXPORT_CALL MQGetPlugInType(void) {
    return kPlugInKindObject;
}

extern "C" const char* PLUGIN_EXPORT_CALL MQEnumString(int index) {
    return index == 0 ? kMenuString : nullptr;
}

extern "C" BOOL PLUGIN_EXPORT_CALL MQModifyObject(int index, DocHandle doc) {
    if (index != 0) {
        return FALSE;
    }
    return RunModifyCommand(doc);
}
