#include "host_test_support.h"

#include <stdio.h>
#include <string.h>

#include "float_rounding.h"
#include "standin_host.h"

static const ProfileExpectations kProfiles[] = {
    {"en-311", 0, 0x3101, 0x311, "Tilvane", "No select", "No object", "Empty object"},
    {"ja-240", 1, 0x2400, 0x240,
     // 数値Tilvane（仮）
     "\x90\x94\x92\x6c"
     "Tilvane"
     "\x81\x69\x89\xbc\x81\x6a",
     // オブジェクトが選択されていません。
     "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x91\x49\x91\xf0\x82\xb3\x82\xea\x82\xc4\x82\xa2"
     "\x82\xdc\x82\xb9\x82\xf1\x81\x42",
     // オブジェクトが存在しません。
     "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1"
     "\x81\x42",
     // オブジェクトが空っぽです。
     "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x8b\xf3\x82\xc1\x82\xdb\x82\xc5\x82\xb7\x81\x42"},
};

const ProfileExpectations* g_profile;
PluginModule g_plugin;
std::string g_pluginPath;

void SetUpPluginTest(int* argc, char** argv, bool initialise) {
    ::testing::InitGoogleTest(argc, argv);
    const char* profileName = nullptr;
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], "--plugin=", 9) == 0) {
            g_pluginPath = argv[i] + 9;
        } else if (strncmp(argv[i], "--profile=", 10) == 0) {
            profileName = argv[i] + 10;
        }
    }
    for (const ProfileExpectations& profile : kProfiles) {
        if (profileName != nullptr && strcmp(profile.name, profileName) == 0) {
            g_profile = &profile;
        }
    }
    if (g_pluginPath.empty() || g_profile == nullptr) {
        fprintf(stderr, "usage: %s --plugin=PATH --profile=en-311|ja-240\n", argv[0]);
        exit(2);
    }
    g_standIn.mainWindow = CreateHostWindow("Tilvane stand-in host (tests)");
    char message[512];
    if (!LoadPluginModule(g_pluginPath.c_str(), &g_plugin, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        exit(2);
    }
    if (initialise && InitPluginWithThisHost(&g_plugin) != 1) {
        fprintf(stderr, "MQInit answered 0 with the stand-in host\n");
        exit(2);
    }
    g_standIn.logging = true;
}

void LoadDocument(const char* meshText) {
    std::string error;
    if (!ParseMeshText(meshText, &g_standIn.document, &error)) {
        ADD_FAILURE() << "mesh: " << error;
    }
    g_standIn.log.clear();
}

BOOL RunCommand(const char* steps, DriverRecord* record) {
    std::vector<DriverStep> parsed;
    std::string error;
    if (!ParseDriverScript(steps, &parsed, &error)) {
        ADD_FAILURE() << "steps: " << error;
        return -1;
    }
    BOOL result = RunScriptedCommand(&g_plugin, parsed, record, 60);
    EXPECT_EQ("", record->failure);
    return result;
}

std::string WarningSeen(const char* text) {
    return "messagebox owner=main owner-enabled=no style=0x30 caption=\"" + EscapeBytes(g_profile->menuString) +
           "\" text=\"" + EscapeBytes(text) + "\"";
}

std::vector<std::string> CallLog(void) {
    std::vector<std::string> lines;
    for (const HostCall& call : g_standIn.log) {
        lines.push_back(DescribeCall(call));
    }
    return lines;
}

::testing::AssertionResult SameLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    size_t count = expected.size() > actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < count; ++i) {
        const char* want = i < expected.size() ? expected[i].c_str() : "(nothing)";
        const char* got = i < actual.size() ? actual[i].c_str() : "(nothing)";
        if (strcmp(want, got) != 0) {
            return ::testing::AssertionFailure() << "first difference at line " << i << " of " << actual.size()
                                                 << "\n  expected: " << want << "\n  actual:   " << got;
        }
    }
    return ::testing::AssertionSuccess();
}

static std::string Describe(UvCoord corner) {
    char text[96];
    snprintf(text, sizeof text, "(%.9g, %.9g) bits %08x %08x", (double)corner.u, (double)corner.v,
             (unsigned)FloatBits(corner.u), (unsigned)FloatBits(corner.v));
    return text;
}

::testing::AssertionResult TransformedAsExpected(const HostDocument& before, const HostDocument& after,
                                                 const TransformParams* params) {
    if (before.objects.size() != after.objects.size()) {
        return ::testing::AssertionFailure() << "the document's objects changed";
    }
    const HostObject* current = CurrentObject(&before);
    FloatingPointControl control;
    EnterExactArithmetic(&control);
    for (size_t o = 0; o < before.objects.size(); ++o) {
        const HostObject& was = before.objects[o];
        const HostObject& now = after.objects[o];
        bool transformed = params != nullptr && &was == current;
        for (size_t f = 0; f < was.faces.size() && f < now.faces.size(); ++f) {
            const HostFace& a = was.faces[f];
            const HostFace& b = now.faces[f];
            for (size_t j = 0; j < a.corners.size() && j < b.corners.size(); ++j) {
                UvCoord expected = a.corners[j];
                if (transformed && a.selected[j]) {
                    expected = ApplyUvTransform(a.corners[j], params);
                }
                UvCoord actual = b.corners[j];
                if (FloatBits(expected.u) != FloatBits(actual.u) || FloatBits(expected.v) != FloatBits(actual.v)) {
                    LeaveExactArithmetic(&control);
                    return ::testing::AssertionFailure()
                           << "object " << o << " face " << f << " corner " << j << ": expected " << Describe(expected)
                           << ", got " << Describe(actual);
                }
            }
        }
    }
    LeaveExactArithmetic(&control);
    return ::testing::AssertionSuccess();
}
