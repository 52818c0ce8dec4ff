// Room for one face's UV corners. Faces of up to four corners use the fixed buffer,
// with no allocation; a larger face gets storage sized from its own corner count
// (kept for the rest of the run, grown when a still larger face comes), so that the
// host never writes past the end of what it was given.
#pragma once
#include "uv_types.h"

enum { kFixedCorners = 4 };

struct FaceCornerBuffer {
    UvCoord fixed[kFixedCorners];
    UvCoord* large;     // heap storage for faces of more than four corners, or null
    int largeCapacity;  // corners that `large` holds
};

// Where a face of `cornerCount` corners goes; null only when that much memory cannot
// be had, and then the face must be left alone.
UvCoord* CornersForFace(FaceCornerBuffer* buffer, int cornerCount);
void ReleaseFaceCorners(FaceCornerBuffer* buffer);
