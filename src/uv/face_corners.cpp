/*
 * Hands out storage for one face's corners at a time, either the array inside the caller's buffer
 * or a process-heap block that the buffer owns. The block and its capacity carry over from call to
 * call, so a run over many faces allocates only when a face exceeds the largest so far. Both
 * functions read those two fields before setting them, so the buffer must start with a null block
 * and a capacity of 0. ReleaseFaceCorners ends the run and frees the block.
 */
#include "face_corners.h"

#include <windows.h>
#include <stdint.h>

// Corner counts of 6, 5, 3 and 8 in turn allocate a block for 6, reuse it, use the fixed array
// with the block kept, then replace the block with one for 8. Earlier corners are not carried
// over, and a pointer to the old block is invalid once it is replaced.
UvCoord* CornersForFace(FaceCornerBuffer* buffer, int cornerCount) {
    if (cornerCount <= kFixedCorners) {
        return buffer->fixed;  // also for a count of 0 or less: the host writes nothing
    }
    // The capacity is 0 while there is no block, and the count is at least 5 here, so this branch
    // cannot return a null block.
    if (cornerCount <= buffer->largeCapacity) {
        return buffer->large;
    }
    // With a 32-bit size_t the limit is 536870911 corners of 8 bytes; one more would wrap the byte
    // count below to 0 and yield a block far too small. Returning before the free keeps the
    // existing block usable for later faces.
    if ((size_t)cornerCount > SIZE_MAX / sizeof(UvCoord)) {
        return nullptr;  // more bytes than this process can address
    }
    HANDLE heap = GetProcessHeap();
    // The old block goes first, so the two are not held at once and nothing is copied. Clearing
    // both fields keeps the buffer consistent if the allocation below fails: ReleaseFaceCorners
    // will not free the old block again, and a later large face simply tries anew.
    if (buffer->large != nullptr) {
        HeapFree(heap, 0, buffer->large);
        buffer->large = nullptr;
        buffer->largeCapacity = 0;
    }
    buffer->large = (UvCoord*)HeapAlloc(heap, 0, (size_t)cornerCount * sizeof(UvCoord));
    if (buffer->large == nullptr) {
        return nullptr;
    }
    // Recorded only once the block exists, so the capacity never promises room that was not
    // obtained.
    buffer->largeCapacity = cornerCount;
    return buffer->large;
}

void ReleaseFaceCorners(FaceCornerBuffer* buffer) {
    if (buffer->large != nullptr) {
        HeapFree(GetProcessHeap(), 0, buffer->large);
    }
    // With the fields back in their empty state, a second release frees nothing and the buffer can
    // serve another run.
    buffer->large = nullptr;
    buffer->largeCapacity = 0;
}
