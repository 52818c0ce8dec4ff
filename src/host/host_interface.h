// What the plug-in calls in the host modeller: handles and the nine functions the
// command uses, all with the Windows API's standard convention (the callee removes its
// arguments). The stand-in host implements these same types.
#pragma once
#include <windows.h>

#include "host_handles.h"
#include "uv_types.h"

// The host's functions remove their own arguments (stdcall). Only the throwaway builds
// that prove the 32-bit tests can fail name another convention.
#ifndef HOST_CALL
#define HOST_CALL WINAPI
#endif

typedef HWND(HOST_CALL* MQ_GetWindowHandle_Proc)(void);
typedef int(HOST_CALL* MQDoc_GetCurrentObjectIndex_Proc)(DocHandle doc);
typedef ObjHandle(HOST_CALL* MQDoc_GetObject_Proc)(DocHandle doc, int objectIndex);
typedef int(HOST_CALL* MQObj_GetVertexCount_Proc)(ObjHandle object);
typedef int(HOST_CALL* MQObj_GetFaceCount_Proc)(ObjHandle object);
typedef int(HOST_CALL* MQObj_GetFacePointCount_Proc)(ObjHandle object, int face);
typedef BOOL(HOST_CALL* MQObj_GetFaceCoordinateArray_Proc)(ObjHandle object, int face, UvCoord* corners);
typedef BOOL(HOST_CALL* MQDoc_IsSelectUVVertex_Proc)(DocHandle doc, int objectIndex, int face, int corner);
typedef BOOL(HOST_CALL* MQObj_SetFaceCoordinateArray_Proc)(ObjHandle object, int face, UvCoord* corners);
