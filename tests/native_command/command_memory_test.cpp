// The command built natively, under AddressSanitizer and UBSan, and under valgrind: its
// corner storage and its two walks over the faces, with an in-memory host that writes
// exactly as many corners as it reports, and a dialog answered through a link seam.
// Every selected corner must come back with the reference model's bits, every other one
// unchanged, and no byte may be touched outside what the host was given.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "host_table.h"
#include "modify_command.h"
#include "process_records.h"
#include "reference.h"
#include "windows.h"

// --- The in-memory host ----------------------------------------------------------------

struct HostDocument {
    int faceCount;                  // what MQObj_GetFaceCount answers
    std::vector<int> gatherCounts;  // corner count per face in the gathering pass
    std::vector<int> applyCounts;   // and in the apply pass (may differ)
    std::vector<std::vector<UvCoord>> corners;
    std::vector<std::vector<char>> selected;
    int countQueries;  // MQObj_GetFacePointCount calls so far
    int handedBack;    // MQObj_SetFaceCoordinateArray calls
    std::vector<std::vector<UvCoord>> received;
};
struct HostObject {};

namespace {

HostDocument g_doc;
HostObject g_object;
bool g_applyPass;
int g_boxes;
bool g_heapFails;

int CountFor(int face) {
    const std::vector<int>& counts = g_applyPass ? g_doc.applyCounts : g_doc.gatherCounts;
    return counts[(size_t)face];
}

HWND WINAPI GetWindowHandle(void) {
    return (HWND)&g_object;
}
int WINAPI GetCurrentObjectIndex(DocHandle) {
    return 0;
}
ObjHandle WINAPI GetObject(DocHandle, int) {
    return &g_object;
}
int WINAPI GetVertexCount(ObjHandle) {
    return 4;
}
int WINAPI GetFaceCount(ObjHandle) {
    return g_doc.faceCount;
}
int WINAPI GetFacePointCount(ObjHandle, int face) {
    ++g_doc.countQueries;
    if (g_doc.countQueries > g_doc.faceCount) {
        g_applyPass = true;  // the second walk has begun
    }
    return CountFor(face);
}
BOOL WINAPI GetFaceCoordinateArray(ObjHandle, int face, UvCoord* corners) {
    int count = CountFor(face);
    for (int j = 0; j < count; ++j) {  // exactly the corners it reports, no more
        corners[j] = g_doc.corners[(size_t)face][(size_t)j];
    }
    return 1;
}
BOOL WINAPI IsSelectUVVertex(DocHandle, int, int face, int corner) {
    return g_doc.selected[(size_t)face][(size_t)corner];
}
BOOL WINAPI SetFaceCoordinateArray(ObjHandle, int face, UvCoord* corners) {
    int count = CountFor(face);
    std::vector<UvCoord> got(corners, corners + (count > 0 ? count : 0));
    g_doc.received[(size_t)face] = got;
    ++g_doc.handedBack;
    return 1;
}

// Every entry of the table holds an address; the nine the command calls are ours.
void BindInMemoryHost(void) {
    for (int i = 0; i < kHostBindingCount; ++i) {
        // Through void (*)(void), the type that stands for any function address.
        FARPROC stub = (FARPROC)(void (*)(void)) & GetWindowHandle;
        memcpy((char*)&g_hostFunctions + kHostBindings[i].offset, &stub, sizeof stub);
    }
    g_hostFunctions.MQ_GetWindowHandle = GetWindowHandle;
    g_hostFunctions.MQDoc_GetCurrentObjectIndex = GetCurrentObjectIndex;
    g_hostFunctions.MQDoc_GetObject = GetObject;
    g_hostFunctions.MQObj_GetVertexCount = GetVertexCount;
    g_hostFunctions.MQObj_GetFaceCount = GetFaceCount;
    g_hostFunctions.MQObj_GetFacePointCount = GetFacePointCount;
    g_hostFunctions.MQObj_GetFaceCoordinateArray = GetFaceCoordinateArray;
    g_hostFunctions.MQDoc_IsSelectUVVertex = IsSelectUVVertex;
    g_hostFunctions.MQObj_SetFaceCoordinateArray = SetFaceCoordinateArray;
}

// The dialog's answer for the next run.
INT_PTR g_dialogResult = IDOK;
// No rotation: valgrind carries the x87 unit's 64-bit sine as a double, and this test is
// about memory; the arithmetic's own tests turn corners.
TransformParams g_typed = {0.5f, 0.25f, 0.125f, -0.5f, 1.5f, -0.75f, 0.0f};

}  // namespace

// --- The window system and the kernel, as the command sees them -------------------------

INT_PTR RunParamDialog(HWND) {
    if (g_dialogResult == IDOK) {
        g_transformParams = g_typed;
    }
    return g_dialogResult;
}
int MessageBoxA(HWND, const char*, const char*, UINT) {
    ++g_boxes;
    return IDOK;
}
HANDLE GetProcessHeap(void) {
    return (HANDLE)&g_doc;
}
void* HeapAlloc(HANDLE, DWORD, size_t bytes) {
    return g_heapFails ? nullptr : malloc(bytes);
}
BOOL HeapFree(HANDLE, DWORD, void* block) {
    free(block);
    return 1;
}
HMODULE LoadLibraryA(const char*) {
    return nullptr;
}
FARPROC GetProcAddress(HMODULE, const char*) {
    return nullptr;
}
BOOL FreeLibrary(HMODULE) {
    return 1;
}

namespace {

// --- Documents -------------------------------------------------------------------------

// Faces of the given corner counts (the apply pass may see other counts), corners spread
// over the unit square, every third corner left unselected.
HostDocument Document(const std::vector<int>& gatherCounts, const std::vector<int>& applyCounts) {
    HostDocument doc = {};
    doc.faceCount = (int)gatherCounts.size();
    doc.gatherCounts = gatherCounts;
    doc.applyCounts = applyCounts;
    for (size_t f = 0; f < gatherCounts.size(); ++f) {
        int most = gatherCounts[f] > applyCounts[f] ? gatherCounts[f] : applyCounts[f];
        std::vector<UvCoord> corners;
        std::vector<char> selected;
        for (int j = 0; j < most; ++j) {
            corners.push_back({(float)((f * 31 + (size_t)j * 7) % 97) / 97.0f, (float)((size_t)j % 13) / 13.0f});
            selected.push_back(j % 3 != 2);
        }
        doc.corners.push_back(corners);
        doc.selected.push_back(selected);
    }
    doc.received.resize(gatherCounts.size());
    return doc;
}

int RunOn(const HostDocument& doc) {
    g_doc = doc;
    g_applyPass = false;
    g_boxes = 0;
    return RunModifyCommand((DocHandle)&g_doc);
}

// Each face handed back holds the transformed selected corners and the others unchanged.
::testing::AssertionResult HandedBackAsExpected(void) {
    reference::Profile profile = (reference::Profile)TILVANE_PROFILE_COLUMN;
    reference::Params p = {g_typed.centerU, g_typed.centerV, g_typed.moveU, g_typed.moveV,
                           g_typed.scaleU,  g_typed.scaleV,  g_typed.angle};
    for (size_t f = 0; f < g_doc.received.size(); ++f) {
        int count = g_doc.applyCounts[f] > 0 ? g_doc.applyCounts[f] : 0;
        if (g_doc.received[f].size() != (size_t)count) {
            return ::testing::AssertionFailure()
                   << "face " << f << " came back with " << g_doc.received[f].size() << " corners, not " << count;
        }
        for (int j = 0; j < count; ++j) {
            UvCoord was = g_doc.corners[f][(size_t)j];
            UvCoord want = was;
            if (g_doc.selected[f][(size_t)j]) {
                reference::Corner r = reference::Transform(profile, {was.u, was.v}, p);
                want = {r.u, r.v};
            }
            UvCoord got = g_doc.received[f][(size_t)j];
            if (memcmp(&want, &got, sizeof want) != 0) {
                return ::testing::AssertionFailure() << "face " << f << " corner " << j << ": expected (" << want.u
                                                     << ", " << want.v << "), got (" << got.u << ", " << got.v << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Corner counts per face, in both passes, and how many faces must be handed back.
struct CountsRow {
    const char* name;
    std::vector<int> gather;
    std::vector<int> apply;
};

TEST(CommandMemory, FacesOfEveryCornerCount) {
    const CountsRow rows[] = {
        {"no faces", {}, {}},
        {"0 to 5 corners", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"negative corner counts are handed back with nothing in them", {-3, 4, -1}, {-3, 4, -1}},
        {"large faces, growing and shrinking", {8, 1000, 5, 100000, 4, 6}, {8, 1000, 5, 100000, 4, 6}},
        {"counts that change between the passes", {3, 6, 1000, 4}, {6, 3, 4, 2000}},
    };
    for (const CountsRow& row : rows) {
        SCOPED_TRACE(row.name);
        g_dialogResult = IDOK;
        EXPECT_EQ(1, RunOn(Document(row.gather, row.apply)));
        EXPECT_EQ((int)row.gather.size(), g_doc.handedBack);
        EXPECT_TRUE(HandedBackAsExpected());
    }
}

TEST(CommandMemory, NegativeFaceCountVisitsNoFace) {
    HostDocument doc = Document({3}, {3});
    doc.faceCount = -5;
    EXPECT_EQ(1, RunOn(doc));
    EXPECT_EQ(0, g_doc.countQueries);
    EXPECT_EQ(0, g_doc.handedBack);
}

TEST(CommandMemory, CancelHandsNothingBack) {
    g_dialogResult = IDCANCEL;
    EXPECT_EQ(0, RunOn(Document({5, 1000, 3}, {5, 1000, 3})));
    EXPECT_EQ(0, g_doc.handedBack);
    g_dialogResult = IDOK;
}

// Two runs in a row: the second mean covers only its own selection, and the storage of
// the first run is gone.
TEST(CommandMemory, TwoRunsInARow) {
    EXPECT_EQ(1, RunOn(Document({1000, 3}, {1000, 3})));
    EXPECT_EQ(1, RunOn(Document({3}, {3})));
    EXPECT_EQ(2, g_selectionCenter.count);  // corners 0 and 1 of the triangle
    EXPECT_TRUE(HandedBackAsExpected());
}

// Without memory for a large face, that face is left alone: not read, not handed back.
TEST(CommandMemory, NoMemoryLeavesTheLargeFaceAlone) {
    g_heapFails = true;
    EXPECT_EQ(1, RunOn(Document({4, 9, 3}, {4, 9, 3})));
    g_heapFails = false;
    EXPECT_EQ(2, g_doc.handedBack);
    EXPECT_TRUE(g_doc.received[1].empty());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    reference::Init();
    BindInMemoryHost();
    return RUN_ALL_TESTS();
}
