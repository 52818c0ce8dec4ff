// The host functions the stand-in host exports by name from its own executable, as the
// real host does, and the log of every call the plug-in makes through them.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "document.h"
#include "host_interface.h"

enum HostFunctionId {
    kMQ_GetWindowHandle,
    kMQDoc_GetCurrentObjectIndex,
    kMQDoc_GetObject,
    kMQObj_GetVertexCount,
    kMQObj_GetFaceCount,
    kMQObj_GetFacePointCount,
    kMQObj_GetFaceCoordinateArray,
    kMQDoc_IsSelectUVVertex,
    kMQObj_SetFaceCoordinateArray,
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
