// The stand-in host's two readers: the mesh text and the dialog script. A fault here
// would make every scenario test a test of the wrong document or the wrong clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "document.h"

namespace {

// Rows: a mesh text and, per object, the faces read and the face count the host
// answers. A `facecount` line wins wherever it stands, also over a later grid.
struct FaceCountRow {
    const char* name;
    const char* mesh;
    // One entry per object the text opens. A `null` line opens one too, with 0 faces.
    std::vector<size_t> faces;
    // Must be as long as `faces`, since both are indexed by the same i and only the length of
    // `faces` is checked. Signed, because a `facecount` may be negative.
    std::vector<int> reported;
};

// In the first row the triangle and the ngon give one face each and the 2 by 1 grid gives two, so
// 4. In the second the grid still makes its 4 faces while the host answers 2. In the last, the 7
// does not carry over to the next object, whose `face 0` counts as a face though it has no
// corners.
const FaceCountRow kFaceCountRows[] = {
    {"faces counted", "object vertices 4\nface 3 0 0 1 0 1 1\nngon 5\ngrid 2 1\n", {4}, {4}},
    {"count before a grid", "object vertices 4\nfacecount 2\ngrid 2 2 selected\n", {4}, {2}},
    {"count after the faces", "object vertices 3\nface 3 0 0 1 0 1 1\nfacecount -5\n", {1}, {-5}},
    {"count belongs to its object",
     "object vertices 3\nfacecount 7\nobject vertices 3\nface 0\nnull\nobject vertices 0\n",
     {0, 1, 0, 0},
     {7, 1, 0, 0}},
};

TEST(MeshText, FaceCounts) {
    for (const FaceCountRow& row : kFaceCountRows) {
        HostDocument document;
        std::string error;
        ASSERT_TRUE(ParseMeshText(row.mesh, &document, &error)) << row.name << ": " << error;
        // Fatal, because the loop below indexes the parsed objects by the row's length and would
        // run past the end if fewer were read.
        ASSERT_EQ(row.faces.size(), document.objects.size()) << row.name;
        for (size_t i = 0; i < row.faces.size(); ++i) {
            EXPECT_EQ(row.faces[i], document.objects[i].faces.size()) << row.name << ", object " << i;
            EXPECT_EQ(row.reported[i], document.objects[i].reportedFaceCount) << row.name << ", object " << i;
        }
    }
}

TEST(MeshText, CornersAndSelection) {
    HostDocument document;
    std::string error;
    ASSERT_TRUE(
        ParseMeshText("current 1\nnull\nobject vertices 3 # comment\n"
                      "face 3  0.5 0x1p-2  bits:3f800000 0  0 0  select 0 2\n",
                      &document, &error))
        << error;
    // The null object takes index 0, so index 1 is the object with the triangle.
    EXPECT_EQ(1, document.currentObjectIndex);
    EXPECT_TRUE(document.objects[0].isNull);
    const HostFace& face = document.objects[1].faces[0];
    // Exact comparison is right here: 0.5, 0x1p-2 (1 × 2^-2 = 0.25) and the bit pattern 3f800000
    // (1.0) are all floats without rounding.
    EXPECT_EQ(0.5f, face.corners[0].u);
    EXPECT_EQ(0.25f, face.corners[0].v);
    EXPECT_EQ(1.0f, face.corners[1].u);
    // One flag per corner, so `select 0 2` leaves corner 1 at 0. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<char>{1, 0, 1}), face.selected);
}

struct RefusedRow {
    const char* mesh;
    const char* error;
};

// Corner indices start at 0, so a face of two corners has no corner 2 to select.
const RefusedRow kRefusedRows[] = {
    {"face 3 0 0 1 0 1 1\n", "line 1: 'face' outside an object"},
    {"object vertices 3\n\nface 3 0 0 1 0\n", "line 3: face needs 3 u v pairs"},
    {"object vertices 3\nface 2 0 0 1 0 pick 1\n", "line 2: expected 'select' after the UVs"},
    {"object vertices 3\nface 2 0 0 1 0 select 2\n", "line 2: bad selected corner '2'"},
    {"object vertices 3\ngrid 2\n", "line 2: cannot read 'grid 2'"},
    {"object vertices 3\ngrid 2 2 all\n", "line 2: grid ACROSS DOWN [selected]"},
    {"object faces 3\n", "line 1: object vertices N"},
    {"vertex 1 2 3\n", "line 1: cannot read 'vertex 1 2 3'"},
};

TEST(MeshText, RefusedWithItsLine) {
    for (const RefusedRow& row : kRefusedRows) {
        HostDocument document;
        std::string error;
        EXPECT_FALSE(ParseMeshText(row.mesh, &document, &error)) << row.mesh;
        EXPECT_EQ(row.error, error) << row.mesh;
    }
}

struct ExpectedStep {
    DriverAction action;
    // The control's identifier, or the key code for a key step. Steps that name neither have 0.
    int control;
    const char* text;
};

struct ScriptRow {
    const char* name;
    const char* script;
    // Every step of the script in order, with none for a comment or an empty piece. `set` and
    // `type` give the same action, and `\x41` inside quotes becomes A.
    std::vector<ExpectedStep> steps;
};

// Scripts and the steps read from them: every kind of step, comments, ';' inside
// quotes; and the fields and buttons by name, as a user writes them (the short names
// and the identifiers' own, in any case, with '_' or '-'; a bare text typed as it stands).
const ScriptRow kScriptRows[] = {
    {"steps in order",
     "# the user\ntype 1013 \"a;b\\x41\"; key tab\n  click 1019 ;close\nread 1011; screenshot /tmp/a "
     "b.png\nexpect-open",
     {{kDriveType, 1013, "a;bA"},
      {kDriveKey, VK_TAB, ""},
      {kDriveClick, 1019, ""},
      {kDriveClose, 0, ""},
      {kDriveRead, 1011, ""},
      {kDriveScreenshot, 0, "/tmp/a b.png"},
      {kDriveExpectOpen, 0, ""}}},
    {"controls by name",
     "set IDC_ROTATE 45; type angle \"30\"; type center-u 0.5; read CENTER_V; clear move-u; read idc_move_v;"
     "type scale_u 2; selection scale-v; click selection-center; click Cancel; click IDOK; click ok",
     {{kDriveType, 1017, "45"},
      {kDriveType, 1017, "30"},
      {kDriveType, 1011, "0.5"},
      {kDriveRead, 1012, ""},
      {kDriveClear, 1013, ""},
      {kDriveRead, 1014, ""},
      {kDriveType, 1015, "2"},
      {kDriveSelection, 1016, ""},
      {kDriveClick, 1019, ""},
      {kDriveClick, 2, ""},
      {kDriveClick, 1, ""},
      {kDriveClick, 1, ""}}},
};

TEST(DialogScript, StepsRead) {
    for (const ScriptRow& row : kScriptRows) {
        SCOPED_TRACE(row.name);
        std::vector<DriverStep> steps;
        std::string error;
        ASSERT_TRUE(ParseDriverScript(row.script, &steps, &error)) << error;
        // Fatal for the same reason as in the mesh test: the loop runs over the parsed steps and
        // indexes the expected ones.
        ASSERT_EQ(row.steps.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(row.steps[i].action, steps[i].action) << "step " << i;
            EXPECT_EQ(row.steps[i].control, steps[i].control) << "step " << i;
            EXPECT_EQ(row.steps[i].text, steps[i].text) << "step " << i;
        }
    }
}

TEST(DialogScript, Refused) {
    // One bad step refuses the whole script, as in "click 1; wait", where the first step is good.
    // "click rotate" fails because the short name of IDC_ROTATE is `angle`; the identifier needs
    // its prefix.
    const char* const kRefused[] = {"key space",     "type 1013 \"0.1", "type 1013",       "press 1",
                                    "click 1; wait", "click rotate",    "type IDC_NONE 1", "read"};
    for (const char* script : kRefused) {
        std::vector<DriverStep> steps;
        std::string error;
        EXPECT_FALSE(ParseDriverScript(script, &steps, &error)) << script;
    }
}

// A step that cannot be read says which verbs and controls there are.
TEST(DialogScript, RefusalNamesTheControls) {
    std::vector<DriverStep> steps;
    std::string error;
    // The control is a real one here, so the refusal can only come from the verb, and the message
    // still lists the controls.
    EXPECT_FALSE(ParseDriverScript("press IDC_ROTATE 45", &steps, &error));
    EXPECT_NE(std::string::npos, error.find("no verb 'press'")) << error;
    EXPECT_NE(std::string::npos, error.find("type, set, clear, click")) << error;
    EXPECT_NE(std::string::npos, error.find("angle (IDC_ROTATE, 1017)")) << error;
    // Now the verb is good and the name is not. The same `error` string is reused, so this call
    // has to put its own message there for the checks below.
    EXPECT_FALSE(ParseDriverScript("click centre", &steps, &error));
    EXPECT_NE(std::string::npos, error.find("no control 'centre'; the controls are center-u (IDC_CENTER_U, 1011)"))
        << error;
    // The list runs on to the two standard buttons, which scripts may name like the dialog's own
    // controls.
    EXPECT_NE(std::string::npos, error.find("selection-center (IDC_SELECTION_CENTER, 1019), ok (IDOK, 1), "
                                            "cancel (IDCANCEL, 2)"))
        << error;
}

}  // namespace
