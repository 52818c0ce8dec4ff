// What the Windows-side tests share: the plug-in under test (its path and profile come
// from the command line), the stand-in host's document, and comparisons that print the
// first difference the way a reader wants to see it.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "host_calls.h"
#include "plugin_module.h"
#include "uv_types.h"  // TransformParams, UvCoord; no header of a profile: one build serves both

// The profile's user-visible values, written here by hand, independently of the
// plug-in's own profile header, so that a slip there shows; the texts are the bytes
// the host receives, in the profile's code page (derived from readable text by the
// system).
struct ProfileExpectations {
    const char* name;
    int column;  // 0 en-311, 1 ja-240: the column of two-profile tables
    unsigned lowestHostVersion;
    unsigned interfaceLevel;
    const char* menuString;  // also the warning boxes' title and the dialog's caption
    const char* noCurrentObjectText;
    const char* noObjectText;
    const char* emptyObjectText;
};

extern const ProfileExpectations* g_profile;
extern PluginModule g_plugin;
extern std::string g_pluginPath;

// Parses --plugin=PATH and --profile=NAME, loads the plug-in and creates the host's
// window; `initialise` also calls MQInit with this program's own file name.
void SetUpPluginTest(int* argc, char** argv, bool initialise);

// The reference's files (tilvane-reference answers and cases) are a hundred thousand
// lines of float bits, which sscanf made seconds long in the emulated machine: they are
// read whole (ReadWholeFile) and their lines parsed with these.
// The start of the line after `line`, or the text's end.
const char* NextLine(const char* line);
// True when `line` is `word`, then `count` hexadecimal words each after one space (the
// words go to `words`), then its end.
bool ReadHexLine(const char* line, const char* word, uint32_t* words, int count);
// True when `line` is "end COUNT".
bool ReadEndLine(const char* line, long* count);

// Replaces the stand-in document and empties the call log.
void LoadDocument(const char* meshText);

// Runs MQModifyObject(menuIndex) with the driver playing `steps`.
BOOL RunCommand(const char* steps, DriverRecord* record, int menuIndex = 0);

// The message box line the driver records for one of the profile's warnings.
std::string WarningSeen(const char* text);

// The call log as DescribeCall lines.
std::vector<std::string> CallLog(void);

// Compares line by line and reports the first index that differs (with both lines).
::testing::AssertionResult SameLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// The same objects, faces per object and corners per face, in the same order.
::testing::AssertionResult SameShape(const HostDocument& before, const HostDocument& after);

// The whole document after a run: the same shape as before, every selected corner of
// the current object the reference's transform of its value in `before` (from the
// reference's answers file, tests/host/reference-queries.txt), every other corner with
// its bits kept. With `params` null, nothing may have changed.
::testing::AssertionResult TransformedAsExpected(const HostDocument& before, const HostDocument& after,
                                                 const TransformParams* params);
