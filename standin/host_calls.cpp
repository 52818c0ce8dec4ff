// The nine host functions the command calls, answering from the in-memory document,
// and a harmless stub for every other name of the host's list.
#include "host_calls.h"

#include <stdio.h>
#include <string.h>

// The one state behind the exports, shared with the programs that load the mesh and read the
// result. Object handles are addresses inside document.objects, so loading another mesh or
// resizing that vector invalidates handles given out earlier.
StandInHost g_standIn;

#define HOST_EXPORT extern "C" __declspec(dllexport)

// Callers log before they look anything up, so a call with a bad index still leaves an entry.
// Unused arguments stay 0, and stubName is null because these calls are named through their
// identifier.
static void Log(HostFunctionId function, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0) {
    if (g_standIn.logging) {
        g_standIn.log.push_back(HostCall{function, nullptr, {a, b, c, d}});
    }
}

static HostObject* ObjectOf(ObjHandle object) {
    return (HostObject*)object;
}

// Bounds the index by the faces really held, not by reportedFaceCount. With 2 faces and a reported
// count of 5, faces 2 to 4 give null here.
static HostFace* FaceOf(ObjHandle object, int face) {
    HostObject* host = ObjectOf(object);
    if (host == nullptr || face < 0 || (size_t)face >= host->faces.size()) {
        return nullptr;
    }
    return &host->faces[(size_t)face];
}

HOST_EXPORT HWND WINAPI MQ_GetWindowHandle(void) {
    Log(kMQ_GetWindowHandle);
    return g_standIn.mainWindow;
}

// The index goes out unchecked, so it may name no object; MQDoc_GetObject then answers null for
// it.
HOST_EXPORT int WINAPI MQDoc_GetCurrentObjectIndex(DocHandle doc) {
    Log(kMQDoc_GetCurrentObjectIndex, (intptr_t)doc);
    return ((HostDocument*)doc)->currentObjectIndex;
}

HOST_EXPORT ObjHandle WINAPI MQDoc_GetObject(DocHandle doc, int objectIndex) {
    Log(kMQDoc_GetObject, (intptr_t)doc, objectIndex);
    HostDocument* document = (HostDocument*)doc;
    // An index past the end and a slot marked isNull look the same to the caller: both give a null
    // handle.
    if (objectIndex < 0 || (size_t)objectIndex >= document->objects.size() ||
        document->objects[(size_t)objectIndex].isNull) {
        return nullptr;
    }
    return (ObjHandle)&document->objects[(size_t)objectIndex];
}

// Needs a non-null handle from MQDoc_GetObject, as does MQObj_GetFaceCount; the calls that go
// through FaceOf accept null.
HOST_EXPORT int WINAPI MQObj_GetVertexCount(ObjHandle object) {
    Log(kMQObj_GetVertexCount, (intptr_t)object);
    return ObjectOf(object)->vertexCount;
}

HOST_EXPORT int WINAPI MQObj_GetFaceCount(ObjHandle object) {
    Log(kMQObj_GetFaceCount, (intptr_t)object);
    return ObjectOf(object)->reportedFaceCount;
}

HOST_EXPORT int WINAPI MQObj_GetFacePointCount(ObjHandle object, int face) {
    Log(kMQObj_GetFacePointCount, (intptr_t)object, face);
    HostFace* host = FaceOf(object, face);
    // A negative cornerCount passes through unchanged, while a face that does not exist reads as
    // one with 0 corners.
    return host ? host->cornerCount : 0;
}

HOST_EXPORT BOOL WINAPI MQObj_GetFaceCoordinateArray(ObjHandle object, int face, UvCoord* corners) {
    Log(kMQObj_GetFaceCoordinateArray, (intptr_t)object, face, (intptr_t)corners);
    HostFace* host = FaceOf(object, face);
    if (host == nullptr || host->refused) {
        return FALSE;  // and nothing written
    }
    // The caller's buffer must hold corners.size() entries, the positive count
    // MQObj_GetFacePointCount gives. An empty face skips the copy, since data() may then be null,
    // which memcpy does not permit even for zero bytes, and still answers TRUE.
    if (!host->corners.empty()) {
        memcpy(corners, host->corners.data(), host->corners.size() * sizeof(UvCoord));
    }
    return TRUE;
}

HOST_EXPORT BOOL WINAPI MQDoc_IsSelectUVVertex(DocHandle doc, int objectIndex, int face, int corner) {
    Log(kMQDoc_IsSelectUVVertex, (intptr_t)doc, objectIndex, face, corner);
    HostDocument* document = (HostDocument*)doc;
    if (objectIndex < 0 || (size_t)objectIndex >= document->objects.size()) {
        return FALSE;
    }
    HostObject* object = &document->objects[(size_t)objectIndex];
    if (face < 0 || (size_t)face >= object->faces.size()) {
        return FALSE;
    }
    const HostFace& host = object->faces[(size_t)face];
    // Bounded by the flags rather than by cornerCount; the && chain also turns the stored char
    // into 0 or 1.
    return corner >= 0 && (size_t)corner < host.selected.size() && host.selected[(size_t)corner];
}

HOST_EXPORT BOOL WINAPI MQObj_SetFaceCoordinateArray(ObjHandle object, int face, UvCoord* corners) {
    Log(kMQObj_SetFaceCoordinateArray, (intptr_t)object, face, (intptr_t)corners);
    HostFace* host = FaceOf(object, face);
    if (host == nullptr) {
        return FALSE;
    }
    // Writes straight into the shared document, which is how the command's result reaches the
    // reports. The length is the face's existing one, so a write never changes the corner count.
    // The refused flag is not consulted: it affects reading only.
    if (!host->corners.empty()) {
        memcpy(host->corners.data(), corners, host->corners.size() * sizeof(UvCoord));
    }
    return TRUE;
}

// Every name the plug-in only binds: callable, harmless, and logged should it ever be called.
#define HOST_STUB_CALLED(name)
// The stringized name is a literal, so the pointer kept in the log entry stays valid for the whole
// run.
#define HOST_STUB_BOUND(name) \
    HOST_EXPORT INT_PTR WINAPI name(void) { \
        if (g_standIn.logging) { \
            g_standIn.log.push_back(HostCall{kHostStub, #name, {0, 0, 0, 0}}); \
        } \
        return 0; \
    }
// Pastes the list's second column onto the macro name: CALLED expands to nothing, because those
// functions are defined above, and BOUND expands to a stub.
#define HOST_STUB(name, use) HOST_STUB_##use(name)
HOST_FUNCTION_LIST(HOST_STUB, HOST_STUB, HOST_STUB)

// The exports the command calls must have exactly the types it calls them through.
#define SAME_TYPE_CALLED(name) \
    static_assert(__is_same(decltype(&name), name##_Proc), #name " has the host's signature");
#define SAME_TYPE_BOUND(name)
#define SAME_TYPE(name, use) SAME_TYPE_##use(name)
HOST_FUNCTION_LIST(SAME_TYPE, SAME_TYPE, SAME_TYPE)

const char* HostFunctionName(HostFunctionId function) {
// Keeps the CALLED names in list order. HostFunctionId is generated from the same list with the
// same filter, so an identifier is also the index of its name.
#define HOST_CALLED_NAME_CALLED(name) #name,
#define HOST_CALLED_NAME_BOUND(name)
#define HOST_CALLED_NAME(name, use) HOST_CALLED_NAME_##use(name)
    static const char* const kNames[] = {HOST_FUNCTION_LIST(HOST_CALLED_NAME, HOST_CALLED_NAME, HOST_CALLED_NAME)};
    static_assert(sizeof kNames / sizeof kNames[0] == kHostStub, "one name per called function");
    return function < kHostStub ? kNames[function] : "stub";
}

// Compares addresses with the document as it is now, so a log has to be described before another
// mesh is loaded. Other values print in hex: 255 becomes 0xff, and a null handle becomes plain 0,
// as the # flag adds no prefix to zero.
static std::string DescribeHandle(intptr_t value) {
    if (value == (intptr_t)DocumentHandle()) {
        return "doc";
    }
    const std::vector<HostObject>& objects = g_standIn.document.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (value == (intptr_t)&objects[i]) {
            return "obj#" + std::to_string(i);
        }
    }
    char text[32];
    snprintf(text, sizeof text, "%#llx", (unsigned long long)value);
    return text;
}

std::string DescribeCall(const HostCall& call) {
    const intptr_t* a = call.args;
    char text[160];
    switch (call.function) {
    case kMQ_GetWindowHandle:
        return "MQ_GetWindowHandle()";
    case kMQDoc_GetCurrentObjectIndex:
    case kMQObj_GetVertexCount:
    case kMQObj_GetFaceCount:
        return std::string(HostFunctionName(call.function)) + "(" + DescribeHandle(a[0]) + ")";
    case kMQDoc_GetObject:
    case kMQObj_GetFacePointCount:
    case kMQObj_GetFaceCoordinateArray:
    case kMQObj_SetFaceCoordinateArray:
        // The temporary string from DescribeHandle lives until the end of this statement, long
        // enough for snprintf to read it. The buffer address logged in a[2] for the coordinate
        // calls is left out of the text.
        snprintf(text, sizeof text, "%s(%s, %d)", HostFunctionName(call.function), DescribeHandle(a[0]).c_str(),
                 (int)a[1]);
        return text;
    case kMQDoc_IsSelectUVVertex:
        snprintf(text, sizeof text, "MQDoc_IsSelectUVVertex(%s, %d, %d, %d)", DescribeHandle(a[0]).c_str(), (int)a[1],
                 (int)a[2], (int)a[3]);
        return text;
    // Leaves the switch for the return below, which needs stubName; only stub entries have it set.
    case kHostStub:
        break;
    }
    return std::string(call.stubName) + "()";
}
