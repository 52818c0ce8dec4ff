// RunModifyCommand: checks, gathering pass, dialog, apply pass. The host is reached
// only through g_hostFunctions, in the order the host expects; the user is spoken to
// only through the dialog and three warning boxes.
#include "modify_command.h"

#include "../dialog/param_dialog.h"
#include "../host/host_table.h"
#include "face_corners.h"
#include "process_records.h"
#include "profile.h"
#include "uv_transform.h"

SelectionCenter g_selectionCenter;
TransformParams g_transformParams;

static void ShowWarning(const char* text) {
    // The owner is asked anew for each box, as the host may have replaced its window.
    HWND owner = g_hostFunctions.MQ_GetWindowHandle();
    MessageBoxA(owner, text, kMenuString, MB_ICONWARNING);
}

// Each pass keeps what it works with (the sums, the transform) in locals: across the
// host's calls, which are opaque to the compiler, a global would be stored and read
// again for every corner.
static void GatherSelectedCorners(DocHandle doc, int objectIndex, ObjHandle object, int faceCount,
                                  FaceCornerBuffer* buffer) {
    const HostFunctionTable* host = &g_hostFunctions;
    SelectionCenter center = g_selectionCenter;
    for (int face = 0; face < faceCount; ++face) {
        int cornerCount = host->MQObj_GetFacePointCount(object, face);
        UvCoord* corners = CornersForFace(buffer, cornerCount);
        if (corners == nullptr) {
            continue;  // no room to read this face: it takes no part in the mean
        }
        if (!host->MQObj_GetFaceCoordinateArray(object, face, corners)) {
            continue;  // the buffer holds no corners of this face: zeros, another face's, or unwritten memory
        }
        for (int corner = 0; corner < cornerCount; ++corner) {
            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner)) {
                AccumulateSelection(&center, corners[corner]);
            }
        }
    }
    g_selectionCenter = center;
}

static void ApplyToSelectedCorners(DocHandle doc, int objectIndex, ObjHandle object, int faceCount,
                                   FaceCornerBuffer* buffer) {
    const HostFunctionTable* host = &g_hostFunctions;
    const PreparedTransform transform = PrepareTransform(&g_transformParams);
    for (int face = 0; face < faceCount; ++face) {
        int cornerCount = host->MQObj_GetFacePointCount(object, face);
        UvCoord* corners = CornersForFace(buffer, cornerCount);
        if (corners == nullptr) {
            continue;  // never hand back coordinates the host did not give us
        }
        if (!host->MQObj_GetFaceCoordinateArray(object, face, corners)) {
            continue;  // writing the buffer back would put what it holds (not this face's corners) into it
        }
        for (int corner = 0; corner < cornerCount; ++corner) {
            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner)) {
                corners[corner] = ApplyPreparedTransform(corners[corner], &transform);
            }
        }
        host->MQObj_SetFaceCoordinateArray(object, face, corners);
    }
}

int RunModifyCommand(DocHandle doc) {
    // Only a table that MQInit bound completely may be called through.
    if (!HostTableIsComplete()) {
        return 0;
    }
    const HostFunctionTable* host = &g_hostFunctions;

    int objectIndex = host->MQDoc_GetCurrentObjectIndex(doc);
    if (objectIndex < 0) {
        ShowWarning(kNoCurrentObjectText);
        return 0;
    }
    ObjHandle object = host->MQDoc_GetObject(doc, objectIndex);
    if (object == nullptr) {
        ShowWarning(kNoObjectText);
        return 0;
    }
    if (host->MQObj_GetVertexCount(object) == 0) {
        ShowWarning(kEmptyObjectText);
        return 0;  // a negative count goes on: only "none" stops the command
    }
    int faceCount = host->MQObj_GetFaceCount(object);

    FaceCornerBuffer buffer = {};
    FloatingPointControl hostControl;

    g_selectionCenter = SelectionCenter{};  // count, sums and mean all 0
    EnterExactArithmetic(&hostControl);
    GatherSelectedCorners(doc, objectIndex, object, faceCount, &buffer);
    FinishSelectionCenter(&g_selectionCenter);
    LeaveExactArithmetic(&hostControl);

    if (RunParamDialog(host->MQ_GetWindowHandle()) != IDOK) {
        ReleaseFaceCorners(&buffer);
        return 0;  // nothing has been handed to the host
    }

    EnterExactArithmetic(&hostControl);
    ApplyToSelectedCorners(doc, objectIndex, object, faceCount, &buffer);
    LeaveExactArithmetic(&hostControl);
    ReleaseFaceCorners(&buffer);
    return 1;
}
