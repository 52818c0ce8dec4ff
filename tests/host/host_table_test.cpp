// Binding the host's functions, looked at from inside: this program links the plug-in's
// core and reads g_hostFunctions directly after each MQInit, against host modules that
// lack one chosen name.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "host_table.h"
#include "process_records.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

std::string g_hostDirectory;
const int kColumn = TILVANE_PROFILE_COLUMN;  // 0 en-311, 1 ja-240

std::string HostModulePath(const char* variant) {
    return g_hostDirectory + "\\testhost_" + variant + ".dll";
}

FARPROC Entry(int index) {
    FARPROC address;
    memcpy(&address, (const char*)&g_hostFunctions + kHostBindings[index].offset, sizeof address);
    return address;
}

int IndexOf(const char* name) {
    for (int i = 0; i < kHostBindingCount; ++i) {
        if (strcmp(kHostBindings[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// A recognisable value for "what the entry held before this call".
FARPROC Sentinel(int index) {
    return (FARPROC)(intptr_t)(0x5EED0000 + index);
}

void FillWithSentinels(void) {
    for (int i = 0; i < kHostBindingCount; ++i) {
        FARPROC sentinel = Sentinel(i);
        memcpy((char*)&g_hostFunctions + kHostBindings[i].offset, &sentinel, sizeof sentinel);
    }
}

TEST(HostTable, BindingListOfTheProfile) {
    const int expectedCount[2] = {169, 140};
    EXPECT_EQ(expectedCount[kColumn], kHostBindingCount);
    EXPECT_STREQ("MQ_GetWindowHandle", kHostBindings[0].name);
    EXPECT_STREQ("MQXmlElem_Value", kHostBindings[kHostBindingCount - 1].name);
}

// Which host modules each profile accepts, and where its walk stops.
struct MissingNameRow {
    const char* variant;  // the name the host module lacks
    int answer[2];        // MQInit's answer, en-311 and ja-240
};

const MissingNameRow kMissingNameRows[] = {
    {"complete", {1, 1}},
    {"MQXmlElem_Value", {0, 0}},       // the very last name
    {"MQMat_SetBumpName", {0, 0}},     // a name the command never calls
    {"MQDoc_CreateUserData", {0, 1}},  // only en-311 binds it
    {"MQObj_GetVertexColor", {1, 0}},  // only ja-240 binds it
};

TEST(HostTable, AnswersAndWhereTheWalkStops) {
    for (const MissingNameRow& row : kMissingNameRows) {
        SCOPED_TRACE(row.variant);
        std::string path = HostModulePath(row.variant);
        // Hold the module ourselves: its reference count must be the same after MQInit.
        HMODULE held = LoadLibraryA(path.c_str());
        ASSERT_NE(nullptr, held) << path;
        FillWithSentinels();

        EXPECT_EQ(row.answer[kColumn], MQInit(path.c_str()));

        int missing = row.answer[kColumn] == 1 ? kHostBindingCount : IndexOf(row.variant);
        ASSERT_GE(missing, 0);
        for (int i = 0; i < kHostBindingCount; ++i) {
            FARPROC expected = i < missing    ? GetProcAddress(held, kHostBindings[i].name)
                               : i == missing ? nullptr
                                              : Sentinel(i);
            ASSERT_EQ(expected, Entry(i)) << "entry " << i << " " << kHostBindings[i].name;
        }
        EXPECT_EQ(row.answer[kColumn] == 1, HostTableIsComplete());

        FreeLibrary(held);
        EXPECT_EQ(nullptr, GetModuleHandleA(path.c_str())) << "MQInit left a reference to the host module";
    }
}

TEST(HostTable, AModuleThatDoesNotLoadLeavesTheTableAlone) {
    FillWithSentinels();
    EXPECT_EQ(0, MQInit("Z:\\no\\such\\host.exe"));
    for (int i = 0; i < kHostBindingCount; ++i) {
        ASSERT_EQ(Sentinel(i), Entry(i)) << kHostBindings[i].name;
    }
}

// A second MQInit binds everything again from the first name.
TEST(HostTable, RepeatedInitRebindsFromTheStart) {
    std::string complete = HostModulePath("complete");
    ASSERT_EQ(1, MQInit(complete.c_str()));
    FillWithSentinels();
    ASSERT_EQ(1, MQInit(complete.c_str()));
    HMODULE host = GetModuleHandleA(complete.c_str());
    EXPECT_EQ(nullptr, host);  // released again
    EXPECT_TRUE(HostTableIsComplete());
    EXPECT_NE(Sentinel(0), Entry(0));
    EXPECT_NE(Sentinel(kHostBindingCount - 1), Entry(kHostBindingCount - 1));
}

// The module entry keeps the handle it is given, whatever the notification, and never
// refuses the load.
TEST(ModuleEntry, StoresTheHandleForEveryReason) {
    const DWORD kReasons[] = {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH, 0x7F};
    HINSTANCE original = g_moduleHandle;
    for (DWORD reason : kReasons) {
        HINSTANCE handle = (HINSTANCE)(intptr_t)(0x10000 + reason * 0x1000);
        EXPECT_EQ(TRUE, DllMain(handle, reason, nullptr)) << "reason " << reason;
        EXPECT_EQ(handle, g_moduleHandle) << "reason " << reason;
    }
    g_moduleHandle = original;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--hosts=", 8) == 0) {
            g_hostDirectory = argv[i] + 8;
        }
    }
    if (g_hostDirectory.empty()) {
        fprintf(stderr, "usage: %s --hosts=DIRECTORY\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
