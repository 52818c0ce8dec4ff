// The host functions the stand-in host exports by name from its own executable, as the
// real host does, and the log of every call the plug-in makes through them.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "document.h"
#include "host_function_list.h"
#include "host_interface.h"

// The functions the command calls (marked CALLED in the host function list) have an
// identifier each, in the list's order.
#define HOST_CALLED_ID_CALLED(name) k##name,
#define HOST_CALLED_ID_BOUND(name)
#define HOST_CALLED_ID(name, use) HOST_CALLED_ID_##use(name)

enum HostFunctionId {
    HOST_FUNCTION_LIST(HOST_CALLED_ID, HOST_CALLED_ID, HOST_CALLED_ID)
        kHostStub,  // any of the functions the plug-in only binds
};

// One call as the plug-in made it. Handles are logged as the values passed.
struct HostCall {
    HostFunctionId function;
    const char* stubName;  // for kHostStub
    intptr_t args[4];
};

struct StandInHost {
    HWND mainWindow;
    HostDocument document;
    bool logging;  // off for the large benchmark meshes
    std::vector<HostCall> log;
};

extern StandInHost g_standIn;

inline DocHandle DocumentHandle(void) {
    return (DocHandle)&g_standIn.document;
}

const char* HostFunctionName(HostFunctionId function);
// "MQDoc_IsSelectUVVertex(doc, 0, 2, 1)": handles as doc / obj#N / window.
std::string DescribeCall(const HostCall& call);
