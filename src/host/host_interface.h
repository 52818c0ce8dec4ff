// What the plug-in calls in the host modeller: handles and the nine functions the
// command uses, all with the Windows API's standard convention (the callee removes its
// arguments). The stand-in host implements these same types.
#pragma once
#include <windows.h>

#include "uv_types.h"

typedef struct HostDocument* DocHandle;  // opaque, handed back unchanged
typedef struct HostObject* ObjHandle;    // opaque; null means no object

typedef HWND(WINAPI* MQ_GetWindowHandle_Proc)(void);
typedef int(WINAPI* MQDoc_GetCurrentObjectIndex_Proc)(DocHandle doc);
typedef ObjHandle(WINAPI* MQDoc_GetObject_Proc)(DocHandle doc, int objectIndex);
typedef int(WINAPI* MQObj_GetVertexCount_Proc)(ObjHandle object);
typedef int(WINAPI* MQObj_GetFaceCount_Proc)(ObjHandle object);
typedef int(WINAPI* MQObj_GetFacePointCount_Proc)(ObjHandle object, int face);
typedef BOOL(WINAPI* MQObj_GetFaceCoordinateArray_Proc)(ObjHandle object, int face, UvCoord* corners);
typedef BOOL(WINAPI* MQDoc_IsSelectUVVertex_Proc)(DocHandle doc, int objectIndex, int face, int corner);
typedef BOOL(WINAPI* MQObj_SetFaceCoordinateArray_Proc)(ObjHandle object, int face, UvCoord* corners);
