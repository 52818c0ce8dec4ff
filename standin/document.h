// The stand-in host's in-memory document: objects with faces of any corner count,
// their UVs and the UV corner selection, read from a small mesh text (see
// docs/standin-host.md). Host answers out of the usual range (negative counts, a null
// object) are written into the text too.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "uv_types.h"

struct HostFace {
    int cornerCount;               // as the host reports it; 0 or less means no UVs
    std::vector<UvCoord> corners;  // cornerCount entries when cornerCount > 0
    std::vector<char> selected;    // one flag per corner
    bool refused = false;          // MQObj_GetFaceCoordinateArray answers FALSE for it
};

struct HostObject {
    bool isNull;  // the index exists but holds no object
    int vertexCount;
    int reportedFaceCount;  // what MQObj_GetFaceCount answers; normally faces.size()
    std::vector<HostFace> faces;
};

struct HostDocument {
    int currentObjectIndex;
    std::vector<HostObject> objects;
};

// Parses a mesh text into `document`. On an error returns false and says where in `error`.
bool ParseMeshText(const char* text, HostDocument* document, std::string* error);
bool LoadMeshFile(const char* path, HostDocument* document, std::string* error);

// The current object, or null when the index is out of range or names a null object.
const HostObject* CurrentObject(const HostDocument* document);
