// Every host function that either profile binds, once, in the order MQInit looks them
// up: families MQ_, MQDoc_, MQScene_, MQObj_, MQMat_, MQMatrix_, MQXmlElem_, and within
// a family the host's own order.
//
// Each name is marked with the profiles that bind it (BOTH, EN_ONLY for en-311,
// JA_ONLY for ja-240) and with how the plug-in uses it: CALLED by the command, or only
// BOUND (looked up, never called). The table, the lookup order, the stand-in host's
// exports and the test hosts all expand from this list.
//
// Usage: #define BOTH(name, use) / EN_ONLY(name, use) / JA_ONLY(name, use), then
// HOST_FUNCTION_LIST(BOTH, EN_ONLY, JA_ONLY).
#pragma once

// Expands to one macro call per entry with nothing between them, so the macros passed in must
// supply any comma or semicolon. In host_table.h the second argument picks the member's type:
// MQDoc_GetObject, marked CALLED, becomes an MQDoc_GetObject_Proc, while MQObj_Delete, marked
// BOUND, becomes a plain FARPROC. Changing an entry to CALLED therefore needs a matching _Proc
// typedef. The spelling matters too, since MQInit passes each name as a string to GetProcAddress,
// and one the host lacks ends the walk with 0. Notes between entries must be block comments: a
// line comment would swallow every entry after it, because the backslashes join the lines first.
#define HOST_FUNCTION_LIST(BOTH, EN_ONLY, JA_ONLY) \
    /* MQ_ */ \
    BOTH(MQ_GetWindowHandle, CALLED) \
    BOTH(MQ_CreateObject, BOUND) \
    BOTH(MQ_CreateMaterial, BOUND) \
    BOTH(MQ_ShowFileDialog, BOUND) \
    BOTH(MQ_ImportAxis, BOUND) \
    BOTH(MQ_ExportAxis, BOUND) \
    BOTH(MQ_LoadImage, BOUND) \
    BOTH(MQ_GetSystemPath, BOUND) \
    BOTH(MQ_RefreshView, BOUND) \
    BOTH(MQ_StationCallback, BOUND) \
    BOTH(MQ_SendMessage, BOUND) \
    /* MQDoc_ */ \
    BOTH(MQDoc_GetObjectCount, BOUND) \
    BOTH(MQDoc_GetObject, CALLED) \
    EN_ONLY(MQDoc_GetObjectFromUniqueID, BOUND) \
    BOTH(MQDoc_GetCurrentObjectIndex, CALLED) \
    BOTH(MQDoc_SetCurrentObjectIndex, BOUND) \
    BOTH(MQDoc_AddObject, BOUND) \
    BOTH(MQDoc_DeleteObject, BOUND) \
    BOTH(MQDoc_GetObjectIndex, BOUND) \
    EN_ONLY(MQDoc_GetUnusedObjectName, BOUND) \
    BOTH(MQDoc_GetMaterialCount, BOUND) \
    BOTH(MQDoc_GetMaterial, BOUND) \
    EN_ONLY(MQDoc_GetMaterialFromUniqueID, BOUND) \
    BOTH(MQDoc_GetCurrentMaterialIndex, BOUND) \
    BOTH(MQDoc_SetCurrentMaterialIndex, BOUND) \
    BOTH(MQDoc_AddMaterial, BOUND) \
    BOTH(MQDoc_DeleteMaterial, BOUND) \
    EN_ONLY(MQDoc_GetUnusedMaterialName, BOUND) \
    BOTH(MQDoc_Compact, BOUND) \
    BOTH(MQDoc_ClearSelect, BOUND) \
    BOTH(MQDoc_AddSelectVertex, BOUND) \
    BOTH(MQDoc_DeleteSelectVertex, BOUND) \
    BOTH(MQDoc_IsSelectVertex, BOUND) \
    BOTH(MQDoc_AddSelectLine, BOUND) \
    BOTH(MQDoc_DeleteSelectLine, BOUND) \
    BOTH(MQDoc_IsSelectLine, BOUND) \
    BOTH(MQDoc_AddSelectFace, BOUND) \
    BOTH(MQDoc_DeleteSelectFace, BOUND) \
    BOTH(MQDoc_IsSelectFace, BOUND) \
    BOTH(MQDoc_AddSelectUVVertex, BOUND) \
    BOTH(MQDoc_DeleteSelectUVVertex, BOUND) \
    BOTH(MQDoc_IsSelectUVVertex, CALLED) \
    BOTH(MQDoc_FindMappingFile, BOUND) \
    BOTH(MQDoc_GetScene, BOUND) \
    EN_ONLY(MQDoc_GetMappingImage, BOUND) \
    BOTH(MQDoc_GetParentObject, BOUND) \
    BOTH(MQDoc_GetChildObjectCount, BOUND) \
    BOTH(MQDoc_GetChildObject, BOUND) \
    BOTH(MQDoc_GetGlobalMatrix, BOUND) \
    BOTH(MQDoc_GetGlobalInverseMatrix, BOUND) \
    EN_ONLY(MQDoc_InsertObject, BOUND) \
    EN_ONLY(MQDoc_CreateUserData, BOUND) \
    EN_ONLY(MQDoc_DeleteUserData, BOUND) \
    /* MQScene_ */ \
    BOTH(MQScene_InitSize, BOUND) \
    BOTH(MQScene_GetProjMatrix, BOUND) \
    BOTH(MQScene_GetViewMatrix, BOUND) \
    BOTH(MQScene_FloatValue, BOUND) \
    EN_ONLY(MQScene_GetVisibleFace, BOUND) \
    EN_ONLY(MQScene_IntValue, BOUND) \
    /* MQObj_ */ \
    BOTH(MQObj_Delete, BOUND) \
    BOTH(MQObj_Clone, BOUND) \
    BOTH(MQObj_Merge, BOUND) \
    BOTH(MQObj_Freeze, BOUND) \
    BOTH(MQObj_GetName, BOUND) \
    BOTH(MQObj_GetVertexCount, CALLED) \
    BOTH(MQObj_GetVertex, BOUND) \
    BOTH(MQObj_SetVertex, BOUND) \
    BOTH(MQObj_GetVertexArray, BOUND) \
    BOTH(MQObj_GetFaceCount, CALLED) \
    BOTH(MQObj_GetFacePointCount, CALLED) \
    BOTH(MQObj_GetFacePointArray, BOUND) \
    BOTH(MQObj_GetFaceCoordinateArray, CALLED) \
    BOTH(MQObj_GetFaceMaterial, BOUND) \
    BOTH(MQObj_GetFaceUniqueID, BOUND) \
    BOTH(MQObj_GetFaceIndexFromUniqueID, BOUND) \
    BOTH(MQObj_SetName, BOUND) \
    BOTH(MQObj_AddVertex, BOUND) \
    BOTH(MQObj_DeleteVertex, BOUND) \
    BOTH(MQObj_GetVertexRefCount, BOUND) \
    BOTH(MQObj_GetVertexUniqueID, BOUND) \
    BOTH(MQObj_GetVertexIndexFromUniqueID, BOUND) \
    EN_ONLY(MQObj_GetVertexRelatedFaces, BOUND) \
    JA_ONLY(MQObj_GetVertexColor, BOUND) \
    JA_ONLY(MQObj_SetVertexColor, BOUND) \
    BOTH(MQObj_GetVertexWeight, BOUND) \
    BOTH(MQObj_SetVertexWeight, BOUND) \
    BOTH(MQObj_CopyVertexAttribute, BOUND) \
    BOTH(MQObj_AddFace, BOUND) \
    BOTH(MQObj_DeleteFace, BOUND) \
    BOTH(MQObj_InvertFace, BOUND) \
    BOTH(MQObj_SetFaceMaterial, BOUND) \
    BOTH(MQObj_SetFaceCoordinateArray, CALLED) \
    BOTH(MQObj_GetFaceVertexColor, BOUND) \
    BOTH(MQObj_SetFaceVertexColor, BOUND) \
    EN_ONLY(MQObj_GetFaceEdgeCrease, BOUND) \
    EN_ONLY(MQObj_SetFaceEdgeCrease, BOUND) \
    EN_ONLY(MQObj_GetFaceVisible, BOUND) \
    EN_ONLY(MQObj_SetFaceVisible, BOUND) \
    BOTH(MQObj_OptimizeVertex, BOUND) \
    BOTH(MQObj_Compact, BOUND) \
    BOTH(MQObj_GetVisible, BOUND) \
    BOTH(MQObj_SetVisible, BOUND) \
    BOTH(MQObj_GetPatchType, BOUND) \
    BOTH(MQObj_SetPatchType, BOUND) \
    BOTH(MQObj_GetPatchSegment, BOUND) \
    BOTH(MQObj_SetPatchSegment, BOUND) \
    BOTH(MQObj_GetShading, BOUND) \
    BOTH(MQObj_SetShading, BOUND) \
    BOTH(MQObj_GetSmoothAngle, BOUND) \
    BOTH(MQObj_SetSmoothAngle, BOUND) \
    BOTH(MQObj_GetMirrorType, BOUND) \
    BOTH(MQObj_SetMirrorType, BOUND) \
    BOTH(MQObj_GetMirrorAxis, BOUND) \
    BOTH(MQObj_SetMirrorAxis, BOUND) \
    BOTH(MQObj_GetMirrorDistance, BOUND) \
    BOTH(MQObj_SetMirrorDistance, BOUND) \
    BOTH(MQObj_GetLatheType, BOUND) \
    BOTH(MQObj_SetLatheType, BOUND) \
    BOTH(MQObj_GetLatheAxis, BOUND) \
    BOTH(MQObj_SetLatheAxis, BOUND) \
    BOTH(MQObj_GetLatheSegment, BOUND) \
    BOTH(MQObj_SetLatheSegment, BOUND) \
    BOTH(MQObj_GetIntValue, BOUND) \
    BOTH(MQObj_GetFloatArray, BOUND) \
    BOTH(MQObj_SetIntValue, BOUND) \
    BOTH(MQObj_SetFloatArray, BOUND) \
    EN_ONLY(MQObj_AllocUserData, BOUND) \
    EN_ONLY(MQObj_FreeUserData, BOUND) \
    EN_ONLY(MQObj_GetUserData, BOUND) \
    EN_ONLY(MQObj_SetUserData, BOUND) \
    EN_ONLY(MQObj_AllocVertexUserData, BOUND) \
    EN_ONLY(MQObj_FreeVertexUserData, BOUND) \
    EN_ONLY(MQObj_GetVertexUserData, BOUND) \
    EN_ONLY(MQObj_SetVertexUserData, BOUND) \
    EN_ONLY(MQObj_AllocFaceUserData, BOUND) \
    EN_ONLY(MQObj_FreeFaceUserData, BOUND) \
    EN_ONLY(MQObj_GetFaceUserData, BOUND) \
    EN_ONLY(MQObj_SetFaceUserData, BOUND) \
    /* MQMat_ */ \
    BOTH(MQMat_Delete, BOUND) \
    BOTH(MQMat_GetIntValue, BOUND) \
    BOTH(MQMat_GetFloatArray, BOUND) \
    BOTH(MQMat_GetName, BOUND) \
    BOTH(MQMat_GetColor, BOUND) \
    BOTH(MQMat_GetAlpha, BOUND) \
    BOTH(MQMat_GetDiffuse, BOUND) \
    BOTH(MQMat_GetAmbient, BOUND) \
    BOTH(MQMat_GetEmission, BOUND) \
    BOTH(MQMat_GetSpecular, BOUND) \
    BOTH(MQMat_GetPower, BOUND) \
    BOTH(MQMat_GetTextureName, BOUND) \
    BOTH(MQMat_GetAlphaName, BOUND) \
    BOTH(MQMat_GetBumpName, BOUND) \
    BOTH(MQMat_SetIntValue, BOUND) \
    BOTH(MQMat_SetFloatArray, BOUND) \
    BOTH(MQMat_SetName, BOUND) \
    BOTH(MQMat_SetColor, BOUND) \
    BOTH(MQMat_SetAlpha, BOUND) \
    BOTH(MQMat_SetDiffuse, BOUND) \
    BOTH(MQMat_SetAmbient, BOUND) \
    BOTH(MQMat_SetEmission, BOUND) \
    BOTH(MQMat_SetSpecular, BOUND) \
    BOTH(MQMat_SetPower, BOUND) \
    BOTH(MQMat_SetTextureName, BOUND) \
    BOTH(MQMat_SetAlphaName, BOUND) \
    BOTH(MQMat_SetBumpName, BOUND) \
    EN_ONLY(MQMat_AllocUserData, BOUND) \
    EN_ONLY(MQMat_FreeUserData, BOUND) \
    EN_ONLY(MQMat_GetUserData, BOUND) \
    EN_ONLY(MQMat_SetUserData, BOUND) \
    /* MQMatrix_ */ \
    BOTH(MQMatrix_FloatValue, BOUND) \
    /* MQXmlElem_ */ \
    BOTH(MQXmlElem_Value, BOUND)
