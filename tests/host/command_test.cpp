// The command and its dialog end to end: the plug-in's real DLL in the stand-in host,
// its dialog and warning boxes driven through the real window system. Each row is one
// run of the command: a document, what the user does, and what the user and the host
// observe afterwards.
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "exact_arithmetic.h"
#include "field_text_rows.h"
#include "float_bits.h"
#include "host_test_support.h"
#include "import_watch.h"
#include "standin_host.h"

namespace {

// --- Documents ----------------------------------------------------------------------

const char* const kSquareAndTriangle =
    "object vertices 7\n"
    "face 4  0.25 0.25  0.75 0.25  0.75 0.75  0.25 0.75  select all\n"
    "face 3  0.1 0.9  0.3 0.9  0.2 0.6  select 1\n";

const char* const kNoCurrentObject = "current -1\nobject vertices 3\nface 3 0 0 1 0 1 1 select all\n";
const char* const kNullCurrentObject = "current 1\nobject vertices 3\nface 3 0 0 1 0 1 1\nnull\n";
const char* const kNoVertices = "object vertices 0\nface 3 0 0 1 0 1 1 select all\n";
const char* const kNoFaces = "object vertices 3\n";
// The second object is the current one; the first has the same face, unselected.
const char* const kSecondObjectCurrent =
    "current 1\nobject vertices 3\nface 3 0 0 1 0 1 1\nobject vertices 3\nface 3 0 0 1 0 1 1 select all\n";
const char* const kNothingSelected = "object vertices 4\nface 4 0 0 1 0 1 1 0 1\n";
const char* const kMeanOfAThird = "object vertices 3\nface 3  0 0  1 0  1 1  select all\n";
const char* const kOnlyCorner1 = "object vertices 3\nface 3  0 0  1 0  1 1  select 1\n";
// The corner (0.5, 0.5) belongs to both faces and is selected in both: it enters the
// mean twice, (0 + 0.5 + 0.5) / 3, not (0 + 0.5) / 2.
const char* const kSharedVertex =
    "object vertices 5\n"
    "face 3  0 0  0.5 0.5  0 1  select 0 1\n"
    "face 3  0.5 0.5  1 0  1 1  select 0\n";
// Faces larger than the fixed four-corner buffer.
const char* const kLargeFaces =
    "object vertices 100000\n"
    "face 5  0 0  1 0  1 1  0.5 1.5  0 1  select all\n"
    "face 4  0 0  1 0  1 1  0 1  select 0 2\n"
    "ngon 8 selected\n"
    "ngon 1000 selected\n"
    "ngon 100000 selected\n";
// 4,000 corners at (0.1, 0.7), a column of UVs on a seam: float running sums would show
// (0.100004, 0.699972).
std::string SeamColumn(void) {
    std::string mesh = "object vertices 4\n";
    for (int face = 0; face < 1000; ++face) {
        mesh += "face 4  0.1 0.7  0.1 0.7  0.1 0.7  0.1 0.7  select all\n";
    }
    return mesh;
}
const std::string kSeamColumn = SeamColumn();
// Answers out of the usual range: the command must survive them and hand back exactly
// what it should.
const char* const kNegativeFaceCount = "object vertices 3\nfacecount -5\nface 3 0 0 1 0 1 1 select all\n";
const char* const kOddCornerCounts =
    "object vertices -7\n"  // a negative vertex count is not "empty": the command goes on
    "face 0\n"
    "face -3\n"
    "face 3  0 0  1 0  1 1  select all\n";

// --- What the user does -------------------------------------------------------------

// A number written with leading zeros to 63 characters, the most a field is read at:
// its last digit is the 63rd character, so a field read at any shorter length reads
// another number.
std::string FullLength(const std::string& number) {
    size_t sign = number[0] == '-' ? 1 : 0;
    return number.substr(0, sign) + std::string(63 - number.size(), '0') + number.substr(sign);
}

// Each of the seven fields typed at its full length, each with its own value.
std::string FullLengthTransform(void) {
    const char* const kTexts[7] = {"0.25", "0.75", "0.125", "-0.5", "1.5", "0.5", "30"};
    std::string steps;
    for (int i = 0; i < 7; ++i) {
        steps += "type " + std::to_string(1011 + i) + " \"" + FullLength(kTexts[i]) + "\"; ";
    }
    return steps + "read 1017; click 1";
}

// A transform typed into the dialog, with the parameters it must store.
const char* const kTypedTransform =
    "type 1011 \"0.5\"; type 1012 \"0.5\"; type 1013 \"0.25\"; type 1014 \"-0.125\";"
    "type 1015 \"2\"; type 1016 \"0.5\"; type 1017 \"30\"; click 1";
const TransformParams kTypedParams = {0.5f, 0.5f, 0.25f, -0.125f, 2, 0.5f, 30};

enum DocumentExpectation { kUnchanged, kTransformed };

struct CommandScenario {
    std::string name;
    const char* mesh;
    std::string steps;
    BOOL result;
    std::vector<std::string> seen;  // the driver's observations, in order
    DocumentExpectation document;
    TransformParams params;          // for kTransformed
    int facesHandedBack;             // MQObj_SetFaceCoordinateArray calls
    std::vector<std::string> calls;  // the whole call log, when not empty
};

std::vector<CommandScenario> Scenarios() {
    const ProfileExpectations& p = *g_profile;
    // clang-format off
    std::vector<CommandScenario> rows = {
        // The three cases with nothing to work on: one warning box each, owned by the
        // host's disabled main window, and no other host call.
        {"no current object", kNoCurrentObject, "messagebox", 0, {WarningSeen(p.noCurrentObjectText)}, kUnchanged,
         {}, 0, {"MQDoc_GetCurrentObjectIndex(doc)", "MQ_GetWindowHandle()"}},
        {"null object at the current index", kNullCurrentObject, "messagebox", 0, {WarningSeen(p.noObjectText)},
         kUnchanged, {}, 0,
         {"MQDoc_GetCurrentObjectIndex(doc)", "MQDoc_GetObject(doc, 1)", "MQ_GetWindowHandle()"}},
        {"object without vertices", kNoVertices, "messagebox", 0, {WarningSeen(p.emptyObjectText)}, kUnchanged, {},
         0,
         {"MQDoc_GetCurrentObjectIndex(doc)", "MQDoc_GetObject(doc, 0)", "MQObj_GetVertexCount(obj#0)",
          "MQ_GetWindowHandle()"}},

        // The dialog opens with its defaults and the focus on OK; Enter is OK.
        {"defaults and Enter change nothing", kSquareAndTriangle,
         "caption; focus; read 1011; read 1012; read 1013; read 1014; read 1015; read 1016; read 1017; key enter",
         1,
         {"caption \"" + EscapeBytes(p.menuString) + "\"", "focus 1", "text 1011 \"0.00\"", "text 1012 \"0.00\"",
          "text 1013 \"0.00\"", "text 1014 \"0.00\"", "text 1015 \"1.00\"", "text 1016 \"1.00\"",
          "text 1017 \"0\""},
         kUnchanged, {}, 2, {}},
        {"a typed transform gives the arithmetic's bits", kSquareAndTriangle, kTypedTransform, 1, {}, kTransformed,
         kTypedParams, 2, {}},
        {"the current object need not be the first", kSecondObjectCurrent, kTypedTransform, 1, {}, kTransformed,
         kTypedParams, 1, {}},
        // Every field is read to its 63rd character.
        {"every field read at its full 63 characters", kSquareAndTriangle, FullLengthTransform(), 1,
         {"text 1017 \"" + FullLength("30") + "\""}, kTransformed, {0.25f, 0.75f, 0.125f, -0.5f, 1.5f, 0.5f, 30}, 2,
         {}},

        // Every way out but OK hands nothing back.
        {"Cancel", kSquareAndTriangle, "type 1017 \"45\"; click 2", 0, {}, kUnchanged, {}, 0, {}},
        {"Escape", kSquareAndTriangle, "type 1017 \"45\"; key escape", 0, {}, kUnchanged, {}, 0, {}},
        {"the close box", kSquareAndTriangle, "type 1017 \"45\"; close", 0, {}, kUnchanged, {}, 0, {}},

        // The selection-center button.
        {"center of nothing selected", kNothingSelected, "click 1019; read 1011; read 1012; key enter", 1,
         {"text 1011 \"0.000000\"", "text 1012 \"0.000000\""}, kUnchanged, {}, 1, {}},
        {"no faces: the center is 0 and nothing is handed back", kNoFaces, "click 1019; read 1011; read 1012; click 1",
         1, {"text 1011 \"0.000000\"", "text 1012 \"0.000000\""}, kUnchanged, {}, 0, {}},
        // OK stores the six-decimal text, not the exact mean: with scale 0 every selected
        // corner lands on (0.666667, 0.333333) rounded to float.
        {"mean of a third, then scale 0", kMeanOfAThird,
         "type 1013 \"7\"; click 1019; read 1011; read 1012; read 1013; type 1015 \"0\"; type 1016 \"0\"; click 1", 1,
         {"text 1011 \"0.666667\"", "text 1012 \"0.333333\"", "text 1013 \"7\""}, kTransformed,
         {0.666667f, 0.333333f, 7, 0, 0, 0, 0}, 1, {}},
        {"a shared vertex counts once per face corner", kSharedVertex, "click 1019; read 1011; read 1012; close", 0,
         {"text 1011 \"0.333333\"", "text 1012 \"0.333333\""}, kUnchanged, {}, 0, {}},
        {"the center of 4,000 corners does not drift", kSeamColumn.c_str(), "click 1019; read 1011; read 1012; close",
         0, {"text 1011 \"0.100000\"", "text 1012 \"0.700000\""}, kUnchanged, {}, 0, {}},
        {"a shared vertex moves in every face that selects it", kSharedVertex, kTypedTransform, 1, {}, kTransformed,
         kTypedParams, 2, {}},

        // An empty field refuses OK silently: the dialog stays open, unchanged.
        {"an empty field refuses OK", kSquareAndTriangle,
         "focus; clear 1015; click 1; expect-open; read 1015; focus; key enter; expect-open; click 2", 0,
         {"focus 1", "dialog open", "text 1015 \"\"", "focus 1", "dialog open"}, kUnchanged, {}, 0, {}},
        // A number too large for a float is refused the same way, and the field is shown.
        {"an infinite scale is refused and pointed at", kSquareAndTriangle,
         "type 1015 \"1e39\"; click 1; expect-open; focus; selection 1015; type 1015 \"2\"; click 1", 1,
         {"dialog open", "focus 1015", "selection 1015 0-4"}, kTransformed, {0, 0, 0, 0, 2, 1, 0}, 2, {}},
        {"an infinite angle is refused too", kSquareAndTriangle,
         "type 1017 \"-1e39\"; key enter; expect-open; focus; close", 0, {"dialog open", "focus 1017"}, kUnchanged,
         {}, 0, {}},

        // Tab walks the template order and wraps; labels and the group box take no focus.
        {"tab order", kSquareAndTriangle,
         "focus; key tab; focus; key tab; focus; key tab; focus; key tab; focus; key tab; focus; key tab; focus;"
         "key tab; focus; key tab; focus; key tab; focus; key tab; focus; key tab; focus; key escape",
         0,
         {"focus 1", "focus 2", "focus 1011", "focus 1012", "focus 1013", "focus 1014", "focus 1015", "focus 1016",
          "focus 1017", "focus 1019", "focus 1", "focus 2"},
         kUnchanged, {}, 0, {}},

        // The exact order of host calls for one face of three corners, corner 1 selected.
        {"call order for a triangle with corner 1 selected", kOnlyCorner1, "type 1013 \"0.5\"; click 1", 1, {},
         kTransformed, {0, 0, 0.5f, 0, 1, 1, 0}, 1,
         {"MQDoc_GetCurrentObjectIndex(doc)", "MQDoc_GetObject(doc, 0)", "MQObj_GetVertexCount(obj#0)",
          "MQObj_GetFaceCount(obj#0)", "MQObj_GetFacePointCount(obj#0, 0)",
          "MQObj_GetFaceCoordinateArray(obj#0, 0)", "MQDoc_IsSelectUVVertex(doc, 0, 0, 0)",
          "MQDoc_IsSelectUVVertex(doc, 0, 0, 1)", "MQDoc_IsSelectUVVertex(doc, 0, 0, 2)", "MQ_GetWindowHandle()",
          "MQObj_GetFacePointCount(obj#0, 0)", "MQObj_GetFaceCoordinateArray(obj#0, 0)",
          "MQDoc_IsSelectUVVertex(doc, 0, 0, 0)", "MQDoc_IsSelectUVVertex(doc, 0, 0, 1)",
          "MQDoc_IsSelectUVVertex(doc, 0, 0, 2)", "MQObj_SetFaceCoordinateArray(obj#0, 0)"}},

        // Faces of any corner count are read whole, transformed and handed back.
        {"faces of 5, 8, 1000 and 100000 corners", kLargeFaces, kTypedTransform, 1, {}, kTransformed, kTypedParams, 5,
         {}},

        // Host answers out of the usual range.
        {"a negative face count visits no face", kNegativeFaceCount, kTypedTransform, 1, {}, kUnchanged, {}, 0, {}},
        {"corner counts of 0 and less are still handed back", kOddCornerCounts, kTypedTransform, 1, {},
         kTransformed, kTypedParams, 3, {}},
    };
    // clang-format on

    return rows;
}

int HandedBack(void) {
    int count = 0;
    for (const HostCall& call : g_standIn.log) {
        count += call.function == kMQObj_SetFaceCoordinateArray;
    }
    return count;
}

TEST(Command, Scenarios) {
    for (const CommandScenario& row : Scenarios()) {
        SCOPED_TRACE(std::string(g_profile->name) + ": " + row.name);
        LoadDocument(row.mesh);
        HostDocument before = g_standIn.document;
        DriverRecord record;
        BOOL result = RunCommand(row.steps.c_str(), &record);
        EXPECT_EQ(row.result, result);
        EXPECT_TRUE(SameLines(row.seen, record.observations));
        EXPECT_TRUE(
            TransformedAsExpected(before, g_standIn.document, row.document == kTransformed ? &row.params : nullptr));
        EXPECT_EQ(row.facesHandedBack, HandedBack());
        if (!row.calls.empty()) {
            EXPECT_TRUE(SameLines(row.calls, CallLog()));
        }
    }
}

// A text as the driver's quoted form takes it: bytes outside printable ASCII, the quote
// and the backslash as \xHH.
std::string Quoted(const char* text) {
    std::string quoted = "\"";
    for (const unsigned char* c = (const unsigned char*)text; *c != 0; ++c) {
        if (*c < 0x20 || *c >= 0x7f || *c == '"' || *c == '\\') {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02x", *c);
            quoted += escape;
        } else {
            quoted += (char)*c;
        }
    }
    return quoted + "\"";
}

// The dialog's OK stores what the table of field texts says. Each text is typed as scale u
// or scale v (two rows a run) with the other fields at their defaults, and the selected
// corner (1, 1) comes back as the two stored floats, exactly, in both profiles. Texts the
// dialog refuses (an empty field, a number beyond the float range) are left out, and so
// are control characters, which a one-line field does not keep as typed.
TEST(Command, FieldTextsAreStoredAsTheTableSays) {
    std::vector<const FieldTextRow*> typed;
    for (const FieldTextRow& row : kFieldTextRows) {
        bool control = false;
        for (const char* c = row.text; *c != '\0'; ++c) {
            control = control || (unsigned char)*c < 0x20;
        }
        if (row.text[0] != '\0' && !control && isfinite(FloatFromBits(row.stored))) {
            typed.push_back(&row);
        }
    }
    for (size_t i = 0; i < typed.size(); i += 2) {
        const FieldTextRow& u = *typed[i];
        const FieldTextRow& v = *typed[i + 1 < typed.size() ? i + 1 : i];
        std::string steps = "type 1015 " + Quoted(u.text) + "; type 1016 " + Quoted(v.text) + "; click 1";
        SCOPED_TRACE(steps);
        LoadDocument("object vertices 3\nface 3  1 1  0 0  0 0  select 0\n");
        DriverRecord record;
        EXPECT_EQ(1, RunCommand(steps.c_str(), &record));
        UvCoord corner = g_standIn.document.objects[0].faces[0].corners[0];
        // A zero comes back as +0 whatever its sign: the rotation by 0 adds 0 to it.
        EXPECT_EQ(FloatFromBits(u.stored), corner.u)
            << std::hex << "stored " << u.stored << ", got " << FloatBits(corner.u);
        EXPECT_EQ(FloatFromBits(v.stored), corner.v)
            << std::hex << "stored " << v.stored << ", got " << FloatBits(corner.v);
    }
}

// The mean is taken anew in every run, and the dialog opens with its defaults again.
TEST(Command, TwoRunsInARow) {
    LoadDocument("object vertices 3\nface 3  0 0  1 0  1 1  select 0 1\n");
    DriverRecord first;
    EXPECT_EQ(1, RunCommand("click 1019; read 1011; read 1012; type 1017 \"90\"; click 1", &first));
    EXPECT_TRUE(SameLines({"text 1011 \"0.500000\"", "text 1012 \"0.000000\""}, first.observations));

    LoadDocument("object vertices 3\nface 3  0 0  1 0  1 1  select 2\n");
    DriverRecord second;
    EXPECT_EQ(0, RunCommand("read 1011; read 1017; click 1019; read 1011; read 1012; click 2", &second));
    EXPECT_TRUE(SameLines({"text 1011 \"0.00\"", "text 1017 \"0\"", "text 1011 \"1.000000\"", "text 1012 \"1.000000\""},
                          second.observations));
}

// The host shares its C runtime with the plug-in; a comma-decimal locale chosen by the
// host changes neither what the fields read nor what the button writes.
TEST(Command, CommaDecimalLocaleOfTheHost) {
    ASSERT_NE(nullptr, setlocale(LC_ALL, "French"));
    ASSERT_STREQ(",", localeconv()->decimal_point);
    LoadDocument("object vertices 3\nface 3  0 0  1 0  1 1  select 0 1\n");
    HostDocument before = g_standIn.document;
    DriverRecord record;
    BOOL result = RunCommand("click 1019; read 1011; type 1013 \"0.5\"; type 1015 \"1,5\"; click 1", &record);
    setlocale(LC_ALL, "C");
    EXPECT_EQ(1, result);
    EXPECT_TRUE(SameLines({"text 1011 \"0.500000\""}, record.observations));
    TransformParams params = {0.5f, 0, 0.5f, 0, 1, 1, 0};
    EXPECT_TRUE(TransformedAsExpected(before, g_standIn.document, &params));
}

// A host's own floating-point settings, which the plug-in must neither depend on nor
// change. Under each, the typed transform gets the same bits; and -0.1 typed as scale u
// is stored as the float nearest to it (-0x1.99999ap-4), which both roundings below
// would miss by a unit (-0x1.999998p-4), and which a corner at u 0.25 shows exactly.
TEST(Command, HostFloatingPointSettings) {
    struct HostSettings {
        const char* name;
        uint16_t x87Precision, x87Rounding;  // the fields of the x87 control word
        uint32_t sseRounding;                // the rounding field of MXCSR
    };
    const HostSettings kHosts[] = {
        {"x87 at 53 bits, both units rounding toward zero", 0x0200, 0x0C00, 0x6000},
        {"x87 at 24 bits, both units rounding upwards", 0x0000, 0x0800, 0x4000},
    };
    struct Typed {
        const char* steps;
        TransformParams params;
    };
    const Typed kTyped[] = {
        {kTypedTransform, kTypedParams},
        {"type 1015 \"-0.1\"; click 1", {0, 0, 0, 0, -0.1f, 1, 0}},
    };
    for (const HostSettings& row : kHosts) {
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::string(row.name) + ": " + typed.steps);
            LoadDocument(kSquareAndTriangle);
            HostDocument before = g_standIn.document;
            FloatingPointControl original;
            EnterExactArithmetic(&original);
            LeaveExactArithmetic(&original);
            FloatingPointControl host = original;
            host.x87ControlWord = (uint16_t)((original.x87ControlWord & ~0x0F00) | row.x87Precision | row.x87Rounding);
            host.sseControlStatus = (original.sseControlStatus & ~0x6000u) | row.sseRounding;
            LeaveExactArithmetic(&host);
            DriverRecord record;
            BOOL result = RunCommand(typed.steps, &record);
            FloatingPointControl after;
            EnterExactArithmetic(&after);
            LeaveExactArithmetic(&original);
            EXPECT_EQ(1, result);
            EXPECT_TRUE(TransformedAsExpected(before, g_standIn.document, &typed.params));
            EXPECT_EQ(host.x87ControlWord, after.x87ControlWord);
            EXPECT_EQ(host.sseControlStatus & ~0x3Fu, after.sseControlStatus & ~0x3Fu);
        }
    }
}

// A face whose coordinates the host does not give (it answers FALSE) is left alone in
// both passes: the buffer still holds the face before it, which must neither enter the
// mean nor be written into this face. The other faces are transformed as ever.
TEST(Command, FaceTheHostDoesNotGiveIsLeftAlone) {
    LoadDocument(
        "object vertices 10\n"
        "face 4  0.25 0.25  0.75 0.25  0.75 0.75  0.25 0.75  select all\n"
        "face 3  0.1 0.1  0.2 0.1  0.2 0.2  select all\n"
        "face 3  0.1 0.9  0.3 0.9  0.2 0.6  select 1\n"
        "refuse 1\n");
    HostDocument before = g_standIn.document;
    DriverRecord record;
    BOOL result = RunCommand(("click 1019; read 1011; read 1012; " + std::string(kTypedTransform)).c_str(), &record);
    EXPECT_EQ(1, result);
    // The mean of the square and (0.3, 0.9): (2.3 / 5, 2.9 / 5).
    EXPECT_TRUE(SameLines({"text 1011 \"0.460000\"", "text 1012 \"0.580000\""}, record.observations));
    HostDocument expected = before;
    expected.objects[0].faces[1].selected.assign(3, 0);  // kept to the bit, like a face with nothing selected
    EXPECT_TRUE(TransformedAsExpected(expected, g_standIn.document, &kTypedParams));
    std::vector<std::string> face1Calls;
    for (const std::string& call : CallLog()) {
        if (call.find("(obj#0, 1)") != std::string::npos || call.find("(doc, 0, 1,") != std::string::npos) {
            face1Calls.push_back(call);
        }
    }
    const std::string kAsked[2] = {"MQObj_GetFacePointCount(obj#0, 1)", "MQObj_GetFaceCoordinateArray(obj#0, 1)"};
    EXPECT_TRUE(SameLines({kAsked[0], kAsked[1], kAsked[0], kAsked[1]}, face1Calls));
}

// Faces of up to four corners cost no allocation at all, however many there are;
// larger faces borrow heap memory and give all of it back.
int g_allocations;
int g_releases;
void*(WINAPI* g_realHeapAlloc)(HANDLE, DWORD, SIZE_T);
BOOL(WINAPI* g_realHeapFree)(HANDLE, DWORD, void*);
void*(__cdecl* g_realMalloc)(size_t);
void*(__cdecl* g_realCalloc)(size_t, size_t);
void*(__cdecl* g_realRealloc)(void*, size_t);

void* WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    ++g_allocations;
    return g_realHeapAlloc(heap, flags, size);
}
BOOL WINAPI CountedHeapFree(HANDLE heap, DWORD flags, void* block) {
    ++g_releases;
    return g_realHeapFree(heap, flags, block);
}
void* __cdecl CountedMalloc(size_t size) {
    ++g_allocations;
    return g_realMalloc(size);
}
void* __cdecl CountedCalloc(size_t count, size_t size) {
    ++g_allocations;
    return g_realCalloc(count, size);
}
void* __cdecl CountedRealloc(void* block, size_t size) {
    ++g_allocations;
    return g_realRealloc(block, size);
}

TEST(Command, AllocationOnlyForFacesOfMoreThanFourCorners) {
    HMODULE plugin = g_plugin.module;
    *(void**)&g_realHeapAlloc = PatchImport(plugin, "HeapAlloc", (void*)CountedHeapAlloc);
    *(void**)&g_realHeapFree = PatchImport(plugin, "HeapFree", (void*)CountedHeapFree);
    *(void**)&g_realMalloc = PatchImport(plugin, "malloc", (void*)CountedMalloc);
    *(void**)&g_realCalloc = PatchImport(plugin, "calloc", (void*)CountedCalloc);
    *(void**)&g_realRealloc = PatchImport(plugin, "realloc", (void*)CountedRealloc);
    ASSERT_NE(nullptr, g_realHeapAlloc);
    ASSERT_NE(nullptr, g_realHeapFree);

    struct Row {
        const char* name;
        const char* mesh;
        bool allocates;
    };
    const Row kRows[] = {
        {"10,000 quads and a triangle", "object vertices 4\ngrid 100 100 selected\nface 3 0 0 1 0 1 1 select all\n",
         false},
        {"faces of 5 to 100,000 corners", kLargeFaces, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        LoadDocument(row.mesh);
        g_allocations = 0;
        g_releases = 0;
        DriverRecord record;
        EXPECT_EQ(1, RunCommand(("click 1019; " + std::string(kTypedTransform)).c_str(), &record));
        if (row.allocates) {
            EXPECT_GT(g_allocations, 0);
        } else {
            EXPECT_EQ(0, g_allocations);
        }
        EXPECT_EQ(g_allocations, g_releases);
    }
    PatchImport(plugin, "HeapAlloc", (void*)g_realHeapAlloc);
    PatchImport(plugin, "HeapFree", (void*)g_realHeapFree);
    PatchImport(plugin, "malloc", (void*)g_realMalloc);
    PatchImport(plugin, "calloc", (void*)g_realCalloc);
    PatchImport(plugin, "realloc", (void*)g_realRealloc);
}

}  // namespace

int main(int argc, char** argv) {
    SetUpPluginTest(&argc, argv, true);
    return RUN_ALL_TESTS();
}
