// The plug-in's seven exports as the host meets them, through the real DLL: its identity,
// the version handshake, and binding by name, with the plug-in's own calls of
// LoadLibraryA, GetProcAddress and FreeLibrary watched through its import table.
#include <limits.h>
#include <string.h>

#include "host_function_list.h"
#include "host_test_support.h"
#include "import_watch.h"
#include "profile.h"  // which names of the list the profile binds, in lookup order

namespace {

#define LOOKUP_NAME(name, use) #name,
#define NOT_LOOKED_UP(name, use)
const char* const kLookupOrder[] = {TILVANE_BINDING_LIST(LOOKUP_NAME, NOT_LOOKED_UP)};

// --- Watching the plug-in's kernel calls ---------------------------------------------

std::vector<std::string> g_kernelCalls;

typedef HMODULE(WINAPI* LoadLibraryA_Proc)(LPCSTR);
typedef FARPROC(WINAPI* GetProcAddress_Proc)(HMODULE, LPCSTR);
typedef BOOL(WINAPI* FreeLibrary_Proc)(HMODULE);
LoadLibraryA_Proc g_realLoadLibraryA;
GetProcAddress_Proc g_realGetProcAddress;
FreeLibrary_Proc g_realFreeLibrary;

HMODULE WINAPI WatchedLoadLibraryA(LPCSTR name) {
    g_kernelCalls.push_back(std::string("LoadLibraryA ") + name);
    return g_realLoadLibraryA(name);
}

FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name) {
    g_kernelCalls.push_back(std::string("GetProcAddress ") + name);
    return g_realGetProcAddress(module, name);
}

BOOL WINAPI WatchedFreeLibrary(HMODULE module) {
    g_kernelCalls.push_back("FreeLibrary");
    return g_realFreeLibrary(module);
}

void WatchKernelCalls(void) {
    g_realLoadLibraryA = (LoadLibraryA_Proc)PatchImport(g_plugin.module, "LoadLibraryA", (void*)WatchedLoadLibraryA);
    g_realGetProcAddress =
        (GetProcAddress_Proc)PatchImport(g_plugin.module, "GetProcAddress", (void*)WatchedGetProcAddress);
    g_realFreeLibrary = (FreeLibrary_Proc)PatchImport(g_plugin.module, "FreeLibrary", (void*)WatchedFreeLibrary);
}

// The lookups MQInit must make, in order, up to and including `stopAt` (or all).
std::vector<std::string> ExpectedLookups(const std::string& path, const char* stopAt) {
    std::vector<std::string> calls = {"LoadLibraryA " + path};
    for (const char* name : kLookupOrder) {
        calls.push_back(std::string("GetProcAddress ") + name);
        if (stopAt != nullptr && strcmp(name, stopAt) == 0) {
            break;
        }
    }
    calls.push_back("FreeLibrary");
    return calls;
}

std::string SelfPath(void) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return self;
}

std::string TestHostPath(const char* variant) {
    std::string self = SelfPath();
    return self.substr(0, self.find_last_of('\\') + 1) + "testhost_" + variant + ".dll";
}

// --- Identity ---------------------------------------------------------------------

struct VersionRow {
    unsigned hostVersion;
    unsigned answer[2];  // en-311, ja-240
};

// The comparison is unsigned: versions with the top bit set are accepted.
const VersionRow kVersionRows[] = {
    {0x0000, {0, 0}},         {0x23FF, {0, 0}},         {0x2400, {0, 0x240}},          {0x3100, {0, 0x240}},
    {0x3101, {0x311, 0x240}}, {0x3110, {0x311, 0x240}}, {0x80000000u, {0x311, 0x240}}, {0xFFFFFFFFu, {0x311, 0x240}},
};

TEST(Identity, VersionHandshake) {
    for (const VersionRow& row : kVersionRows) {
        EXPECT_EQ(row.answer[g_profile->column], g_plugin.MQCheckVersion(row.hostVersion))
            << std::hex << "host version 0x" << row.hostVersion;
    }
}

TEST(Identity, FixedAnswers) {
    unsigned first = 0, second = 0;
    g_plugin.MQGetPlugInID(&first, &second);
    EXPECT_EQ(0x51081A00u, first);
    EXPECT_EQ(0x51081B09u, second);
    EXPECT_EQ(4, g_plugin.MQGetPlugInType());

    const char* menu = g_plugin.MQEnumString(0);
    EXPECT_EQ(menu, g_plugin.MQEnumString(0));
    EXPECT_EQ(EscapeBytes(g_profile->menuString), EscapeBytes(menu));
    EXPECT_EQ(nullptr, g_plugin.MQEnumString(1));
    EXPECT_EQ(nullptr, g_plugin.MQEnumString(-1));
}

// The name: the profile's words, exactly four separators, then a notice.
TEST(Identity, NameText) {
    // ja-240's words are its menu string, in code page 932 (host_test_support.cpp).
    const char* const kWords[2] = {"Tilvane ver.1.00 (en 1.1)", g_profile->menuString};
    const char* const kSeparators[2] = {"    ", "\x81\x40\x81\x40\x81\x40\x81\x40"};
    const char* name = g_plugin.MQGetPlugInName();
    EXPECT_EQ(name, g_plugin.MQGetPlugInName());
    std::string text = name;
    std::string head = std::string(kWords[g_profile->column]) + kSeparators[g_profile->column];
    ASSERT_EQ(EscapeBytes(head.c_str()), EscapeBytes(text.substr(0, head.size()).c_str()));
    std::string notice = text.substr(head.size());
    EXPECT_FALSE(notice.empty());
    EXPECT_NE(' ', notice[0]) << "more than four separators";
    EXPECT_NE(0, notice.compare(0, 2, "\x81\x40")) << "more than four separators";
}

// --- Lifecycle --------------------------------------------------------------------

// Every menu index but 0: MQModifyObject answers FALSE and does nothing, even with the
// host's functions bound.
const int kOtherMenuIndices[] = {1, 2, -1, -2, 255, 256, 0x10000, INT_MAX, INT_MIN};

// Calls MQModifyObject with each other index while the driver stands ready to cancel a
// dialog, so that a command run by mistake shows in the observations and the host calls
// instead of waiting for a person.
void ExpectOtherIndicesDoNothing(void) {
    for (int index : kOtherMenuIndices) {
        SCOPED_TRACE(index);
        HostDocument before = g_standIn.document;
        g_standIn.log.clear();
        g_kernelCalls.clear();
        DriverRecord record;
        EXPECT_EQ(FALSE, RunCommand("expect-open; click 2", &record, index));
        EXPECT_TRUE(SameLines({"the command returned before step 1"}, record.observations));
        EXPECT_TRUE(SameLines({}, CallLog()));
        EXPECT_TRUE(SameLines({}, g_kernelCalls));
        EXPECT_TRUE(TransformedAsExpected(before, g_standIn.document, nullptr));
    }
}

// One sequence, as a host lives it: commands before any MQInit, failed bindings, then a
// complete one. Steps depend on the ones before, so they share one test.
TEST(Lifecycle, FromLoadToACompleteCommand) {
    WatchKernelCalls();
    LoadDocument("object vertices 3\nface 3  0 0  1 0  1 1  select all\n");
    HostDocument before = g_standIn.document;

    // Before MQInit no index does anything, 0 included. A few calls only: a plug-in whose
    // exports remove their own arguments must reach MQInit's lookups below, where its
    // fault shows as such, before the stack it unbalances ends the program.
    for (int index : {1, -1, 0}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(0, g_plugin.MQModifyObject(index, DocumentHandle()));
    }
    EXPECT_TRUE(SameLines({}, CallLog()));
    EXPECT_TRUE(SameLines({}, g_kernelCalls));

    // A module that does not load: 0, and nothing to release.
    EXPECT_EQ(0, g_plugin.MQInit("Z:\\no\\such\\host.exe"));
    EXPECT_TRUE(SameLines({"LoadLibraryA Z:\\no\\such\\host.exe"}, g_kernelCalls));

    // A module lacking the last name: every lookup made in order, then released; the
    // command still calls nothing.
    g_kernelCalls.clear();
    std::string lacking = TestHostPath("MQXmlElem_Value");
    EXPECT_EQ(0, g_plugin.MQInit(lacking.c_str()));
    EXPECT_TRUE(SameLines(ExpectedLookups(lacking, "MQXmlElem_Value"), g_kernelCalls));
    EXPECT_EQ(0, g_plugin.MQModifyObject(0, DocumentHandle()));
    EXPECT_TRUE(SameLines({}, CallLog()));

    // A module lacking a name in the middle: the walk stops there.
    g_kernelCalls.clear();
    lacking = TestHostPath("MQMat_SetBumpName");
    EXPECT_EQ(0, g_plugin.MQInit(lacking.c_str()));
    EXPECT_TRUE(SameLines(ExpectedLookups(lacking, "MQMat_SetBumpName"), g_kernelCalls));

    // The host's own executable: all names, in order, then the command runs.
    g_kernelCalls.clear();
    std::string self = SelfPath();
    EXPECT_EQ(1, InitPluginWithThisHost(&g_plugin));
    EXPECT_TRUE(SameLines(ExpectedLookups(self, nullptr), g_kernelCalls));
    g_standIn.log.clear();
    DriverRecord record;
    EXPECT_EQ(1, RunCommand("type 1015 \"0.5\"; type 1016 \"0.5\"; click 1", &record));
    TransformParams params = {0, 0, 0, 0, 0.5f, 0.5f, 0};
    EXPECT_TRUE(TransformedAsExpected(before, g_standIn.document, &params));

    // With the table bound, still nothing for any other index.
    ExpectOtherIndicesDoNothing();
}

}  // namespace

int main(int argc, char** argv) {
    SetUpPluginTest(&argc, argv, false);
    return RUN_ALL_TESTS();
}
