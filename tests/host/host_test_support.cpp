#include "host_test_support.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>

#include "float_rounding.h"
#include "same_bits.h"
#include "standin_host.h"

// The texts as the user reads them (UTF-8 here), written from the product's
// description; the bytes the host receives are derived from them through the profile's
// code page by the system's own conversion, not copied from the plug-in's header.
struct ProfileTexts {
    const char* name;
    // Index into two-profile tables, including the first index of Answer::expected.
    int column;
    unsigned lowestHostVersion;
    unsigned interfaceLevel;
    UINT codePage;
    const char* menuString;
    const char* noCurrentObjectText;
    const char* noObjectText;
    const char* emptyObjectText;
};

static const ProfileTexts kProfileTexts[] = {
    {"en-311", 0, 0x3101, 0x311, 0 /* ASCII */, "Tilvane", "No select", "No object", "Empty object"},
    {"ja-240", 1, 0x2400, 0x240, 932 /* Shift_JIS */, "数値Tilvane（仮）", "オブジェクトが選択されていません。",
     "オブジェクトが存在しません。", "オブジェクトが空っぽです。"},
};

// UTF-8 text in the code page, every character mapped exactly (no default character);
// code page 0 stands for ASCII, whose bytes are the UTF-8 ones.
static std::string InCodePage(const char* utf8, UINT codePage) {
    wchar_t wide[256];
    char bytes[512];
    BOOL defaulted = FALSE;
    int length = 0;
    // Here length serves as a success flag: it starts at 1, and one byte of 0x80 or above turns it
    // to 0 for good, which ends the program below.
    if (codePage == 0) {
        length = 1;
        for (const char* p = utf8; *p != 0; ++p) {
            length = (unsigned char)*p < 0x80 ? length : 0;
        }
        snprintf(bytes, sizeof bytes, "%s", utf8);
    } else if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, 256) > 0) {
        // The source length of -1 makes both conversions include the terminating zero, so bytes
        // ends properly for the std::string built from it. If the first conversion fails, length
        // stays 0.
        length = WideCharToMultiByte(codePage, 0, wide, -1, bytes, sizeof bytes, nullptr, &defaulted);
    }
    if (length <= 0 || defaulted) {
        fprintf(stderr, "cannot write \"%s\" in code page %u\n", utf8, codePage);
        exit(2);
    }
    return std::string(bytes);
}

// Its text pointers point into g_encodedTexts, so those strings must stay unchanged as long as the
// expectations are in use. Another ExpectationsOf call overwrites both.
static ProfileExpectations g_expectations;
static std::string g_encodedTexts[4];

static const ProfileExpectations* ExpectationsOf(const ProfileTexts& texts) {
    const char* const readable[4] = {texts.menuString, texts.noCurrentObjectText, texts.noObjectText,
                                     texts.emptyObjectText};
    // All four strings are assigned before the first c_str() is taken, because assigning to a
    // string can move its buffer and leave an earlier pointer dangling.
    for (int i = 0; i < 4; ++i) {
        g_encodedTexts[i] = InCodePage(readable[i], texts.codePage);
    }
    g_expectations = {texts.name,
                      texts.column,
                      texts.lowestHostVersion,
                      texts.interfaceLevel,
                      g_encodedTexts[0].c_str(),
                      g_encodedTexts[1].c_str(),
                      g_encodedTexts[2].c_str(),
                      g_encodedTexts[3].c_str()};
    return &g_expectations;
}

// Null until SetUpPluginTest has matched --profile; WarningSeen and TransformedAsExpected
// dereference it without a check.
const ProfileExpectations* g_profile;
PluginModule g_plugin;
std::string g_pluginPath;

// The reference's answers: for a transform and a corner (all float bits), the corner
// that each profile must give, read from the file that tilvane-reference answers wrote
// for tests/host/reference-queries.txt.
struct Query {
    // In the order of a "transform" line: center, move and scale, each u then v, and last the
    // angle. QueryOf must fill them in the same order or no lookup would match.
    uint32_t params[7];
    uint32_t corner[2];
    bool operator<(const Query& other) const {
        // This is byte order, not numeric order: on a little-endian machine 0x00000100 sorts
        // before 0x00000001, because its first byte is 00. That is enough for sorting and
        // searching, which need just one consistent order. Zero and minus zero count as different
        // queries.
        int order = memcmp(params, other.params, sizeof params);
        return order != 0 ? order < 0 : memcmp(corner, other.corner, sizeof corner) < 0;
    }
};
struct Answer {
    uint32_t expected[2][2];  // [profile column][u, v]
};
struct QueryAnswer {
    Query query;
    Answer answer;
    // The answer takes no part in the order, so AnswerTo can search with a key whose answer is
    // empty.
    bool operator<(const QueryAnswer& other) const {
        return query < other.query;
    }
};
// Sorted by query once read: a hundred thousand nodes of a map took seconds of their own
// in the emulated machine.
static std::vector<QueryAnswer> g_answers;
static std::string g_answersPath;
static std::string g_queriesPath;  // --queries=FILE: every query asked is written there
// A set, so a transform and corner met in several tests are written once per run.
static std::set<Query> g_queriesAsked;

// Turns the values into their bits, so that matching is exact: a scale of 0.5 becomes 3f000000 and
// a corner u of 1 becomes 3f800000.
static Query QueryOf(const TransformParams* params, UvCoord corner) {
    Query query;
    const float values[7] = {params->centerU, params->centerV, params->moveU, params->moveV,
                             params->scaleU,  params->scaleV,  params->angle};
    for (int i = 0; i < 7; ++i) {
        query.params[i] = FloatBits(values[i]);
    }
    query.corner[0] = FloatBits(corner.u);
    query.corner[1] = FloatBits(corner.v);
    return query;
}

const char* NextLine(const char* line) {
    const char* end = strchr(line, '\n');
    // A last line without a newline leads to the terminating zero, which is where the reading loop
    // stops.
    return end != nullptr ? end + 1 : line + strlen(line);
}

// Accepting '\r' lets files with Windows line ends parse as well.
static bool AtLineEnd(const char* c) {
    return *c == '\n' || *c == '\r' || *c == 0;
}

// With the word "corner" and a count of 2, "corner 3f800000 0" stores 0x3f800000 and 0. A missing
// or surplus word gives false, and by then the leading entries of words may already be
// overwritten.
bool ReadHexLine(const char* line, const char* word, uint32_t* words, int count) {
    size_t length = strlen(word);
    if (strncmp(line, word, length) != 0) {
        return false;
    }
    const char* next = line + length;
    for (int i = 0; i < count; ++i) {
        // strtoul would itself skip further blanks and accept a sign, so the single space and the
        // digit after it are checked first.
        if (next[0] != ' ' || !isxdigit((unsigned char)next[1])) {
            return false;
        }
        char* end;
        words[i] = (uint32_t)strtoul(next + 1, &end, 16);
        next = end;
    }
    return AtLineEnd(next);
}

// "end 12" stores 12. A line that does not begin with "end " and a digit leaves count untouched,
// which ReadAnswers relies on when it passes other lines here.
bool ReadEndLine(const char* line, long* count) {
    if (strncmp(line, "end ", 4) != 0 || !isdigit((unsigned char)line[4])) {
        return false;
    }
    char* end;
    *count = strtol(line + 4, &end, 10);
    return AtLineEnd(end);
}

static void ReadAnswers(const char* path) {
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        fprintf(stderr, "cannot read the reference's answers %s\n", path);
        exit(2);
    }
    // Carries the latest transform: a "transform" line fills params, and the corner lines after it
    // share them until the next one.
    Query query = {};
    // Starting promised at -1 makes a file without an end line fail the comparison below, even
    // when it holds no corners at all.
    long read = 0, promised = -1;
    for (const char* line = text.c_str(); *line != 0; line = NextLine(line)) {
        uint32_t v[6];
        // The six words are the corner's u and v, then the expected u and v for column 0, then
        // those for column 1.
        if (ReadHexLine(line, "corner", v, 6)) {
            query.corner[0] = v[0];
            query.corner[1] = v[1];
            g_answers.push_back({query, {{{v[2], v[3]}, {v[4], v[5]}}}});
            ++read;
        } else if (!ReadHexLine(line, "transform", query.params, 7)) {
            ReadEndLine(line, &promised);
        }
    }
    if (read != promised) {
        fprintf(stderr, "%s is cut short: %ld corners, its end line promises %ld\n", path, read, promised);
        exit(2);
    }
    // AnswerTo uses a binary search, which needs this order. The vector is not changed afterwards,
    // so the pointers AnswerTo returns stay valid.
    std::sort(g_answers.begin(), g_answers.end());
}

static const Answer* AnswerTo(const Query& query) {
    QueryAnswer key = {query, {}};
    std::vector<QueryAnswer>::const_iterator found = std::lower_bound(g_answers.begin(), g_answers.end(), key);
    // lower_bound gives the first entry not less than the key, which may belong to a larger query.
    // If the key is not less than that entry either, the two are equal; otherwise there is no
    // answer and the result is null.
    return found != g_answers.end() && !(query < found->query) ? &found->answer : nullptr;
}

static void WriteQueries(void) {
    // Opened for appending, so several test programs can collect into one file; a repeated run
    // adds its queries again. A failure to open is printed but does not change the exit code.
    FILE* file = fopen(g_queriesPath.c_str(), "a");
    if (file == nullptr) {
        fprintf(stderr, "cannot write %s\n", g_queriesPath.c_str());
        return;
    }
    for (const Query& q : g_queriesAsked) {
        fprintf(file, "transform %08x %08x %08x %08x %08x %08x %08x\ncorner %08x %08x\n", (unsigned)q.params[0],
                (unsigned)q.params[1], (unsigned)q.params[2], (unsigned)q.params[3], (unsigned)q.params[4],
                (unsigned)q.params[5], (unsigned)q.params[6], (unsigned)q.corner[0], (unsigned)q.corner[1]);
    }
    fclose(file);
}

void SetUpPluginTest(int* argc, char** argv, bool initialise) {
    ::testing::InitGoogleTest(argc, argv);
    const char* profileName = nullptr;
    // InitGoogleTest has already removed its own options from argv. The numbers 9 and 10 are the
    // lengths of the option prefixes, so argv[i] + 9 is the text after "--plugin=". Unknown
    // options are ignored.
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], "--plugin=", 9) == 0) {
            g_pluginPath = argv[i] + 9;
        } else if (strncmp(argv[i], "--profile=", 10) == 0) {
            profileName = argv[i] + 10;
        } else if (strncmp(argv[i], "--answers=", 10) == 0) {
            g_answersPath = argv[i] + 10;
        } else if (strncmp(argv[i], "--queries=", 10) == 0) {
            g_queriesPath = argv[i] + 10;
        }
    }
    if (!g_answersPath.empty()) {
        ReadAnswers(g_answersPath.c_str());
    }
    if (!g_queriesPath.empty()) {
        // g_queriesAsked was constructed before main, so it is destroyed after this handler has
        // run and is still intact when written.
        atexit(WriteQueries);
    }
    for (const ProfileTexts& texts : kProfileTexts) {
        // An unknown or absent profile name matches no row and leaves g_profile null, which leads
        // to the usage message.
        if (profileName != nullptr && strcmp(texts.name, profileName) == 0) {
            g_profile = ExpectationsOf(texts);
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
    // With initialise false the plug-in stays unbound, so that a test can watch the MQInit calls
    // itself.
    if (initialise && InitPluginWithThisHost(&g_plugin) != 1) {
        fprintf(stderr, "MQInit answered 0 with the stand-in host\n");
        exit(2);
    }
    g_standIn.logging = true;
}

void LoadDocument(const char* meshText) {
    std::string error;
    // A parse error marks the test as failed but does not stop it; the lines after the call still
    // run.
    if (!ParseMeshText(meshText, &g_standIn.document, &error)) {
        ADD_FAILURE() << "mesh: " << error;
    }
    g_standIn.log.clear();
}

BOOL RunCommand(const char* steps, DriverRecord* record, int menuIndex) {
    std::vector<DriverStep> parsed;
    std::string error;
    if (!ParseDriverScript(steps, &parsed, &error)) {
        ADD_FAILURE() << "steps: " << error;
        // -1 is neither TRUE nor FALSE, so a caller's comparison with either one fails too. The
        // command has not run and record is unchanged.
        return -1;
    }
    BOOL result = RunScriptedCommand(&g_plugin, parsed, record, 60, menuIndex);
    EXPECT_EQ("", record->failure);
    return result;
}

// 0x30 is MB_ICONWARNING with a plain OK button. Caption and text are escaped, so bytes of a code
// page can be compared and printed as readable text.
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
    // Nine significant digits are enough to tell any two finite floats apart; the bits also show
    // which NaN it is.
    snprintf(text, sizeof text, "(%.9g, %.9g) bits %08x %08x", (double)corner.u, (double)corner.v,
             (unsigned)FloatBits(corner.u), (unsigned)FloatBits(corner.v));
    return text;
}

::testing::AssertionResult SameShape(const HostDocument& before, const HostDocument& after) {
    if (before.objects.size() != after.objects.size()) {
        return ::testing::AssertionFailure()
               << "the document had " << before.objects.size() << " objects, now " << after.objects.size();
    }
    for (size_t o = 0; o < before.objects.size(); ++o) {
        const HostObject& was = before.objects[o];
        const HostObject& now = after.objects[o];
        if (was.faces.size() != now.faces.size()) {
            return ::testing::AssertionFailure()
                   << "object " << o << " had " << was.faces.size() << " faces, now " << now.faces.size();
        }
        for (size_t f = 0; f < was.faces.size(); ++f) {
            if (was.faces[f].corners.size() != now.faces[f].corners.size()) {
                return ::testing::AssertionFailure()
                       << "object " << o << " face " << f << " had " << was.faces[f].corners.size() << " corners, now "
                       << now.faces[f].corners.size();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TransformedAsExpected(const HostDocument& before, const HostDocument& after,
                                                 const TransformParams* params) {
    ::testing::AssertionResult shape = SameShape(before, after);
    // The loops below index after with positions from before, so a differing shape must end the
    // check here.
    if (!shape) {
        return shape;
    }
    const HostObject* current = CurrentObject(&before);
    std::string unanswered;  // the first corner without an answer; every query is still asked
    for (size_t o = 0; o < before.objects.size(); ++o) {
        const HostObject& was = before.objects[o];
        const HostObject& now = after.objects[o];
        // Compares addresses, so was must stay a reference into before; a copy would never equal
        // current. Without params or a current object, all corners are expected unchanged.
        bool transformed = params != nullptr && &was == current;
        for (size_t f = 0; f < was.faces.size(); ++f) {
            const HostFace& a = was.faces[f];
            const HostFace& b = now.faces[f];
            for (size_t j = 0; j < a.corners.size(); ++j) {
                // The corner's old bits are the expectation unless the reference's answer replaces
                // them below.
                uint32_t want[2] = {FloatBits(a.corners[j].u), FloatBits(a.corners[j].v)};
                if (transformed && a.selected[j]) {
                    Query query = QueryOf(params, a.corners[j]);
                    // Recorded before the lookup, so the written file also holds queries that
                    // already have an answer.
                    if (!g_queriesPath.empty()) {
                        g_queriesAsked.insert(query);
                    }
                    const Answer* answer = AnswerTo(query);
                    if (answer == nullptr) {
                        if (unanswered.empty()) {
                            unanswered = "object " + std::to_string(o) + " face " + std::to_string(f) + " corner " +
                                         std::to_string(j) + " " + Describe(a.corners[j]);
                        }
                        continue;
                    }
                    want[0] = answer->expected[g_profile->column][0];
                    want[1] = answer->expected[g_profile->column][1];
                }
                UvCoord actual = b.corners[j];
                if (!SameFloatBits(want[0], actual.u) || !SameFloatBits(want[1], actual.v)) {
                    UvCoord expected = {FloatFromBits(want[0]), FloatFromBits(want[1])};
                    return ::testing::AssertionFailure()
                           << "object " << o << " face " << f << " corner " << j << ": expected " << Describe(expected)
                           << ", got " << Describe(actual);
                }
            }
        }
    }
    // A wrong corner returns from inside the loops, so this is reached when all the corners that
    // could be compared were right. A missing answer still fails the test rather than passing
    // unnoticed.
    if (!unanswered.empty()) {
        return ::testing::AssertionFailure()
               << unanswered << ": the reference's answers (" << g_answersPath << ") have none for this transform;"
               << " add the queries (--queries=FILE writes them) to tests/host/reference-queries.txt";
    }
    return ::testing::AssertionSuccess();
}
