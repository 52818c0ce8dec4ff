// The reference model's cases on the real DLL: every transform of the case file is
// typed into the dialog of one run of the command over a document that holds its
// corners, and every corner handed back is compared with the reference's bits.
//
//   deliverable_cases_<profile>.exe --plugin=PATH --profile=NAME --cases=FILE
//
// The case file (tilvane-reference cases) holds "transform" lines with the seven values
// as float bits, each followed by "corner" lines: the corner's bits, then the expected
// bits of en-311 and of ja-240.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "float_rounding.h"
#include "host_test_support.h"
#include "same_bits.h"
#include "standin_host.h"

namespace {

std::string g_casesPath;

struct CaseCorner {
    int line;
    uint32_t corner[2];
    uint32_t expected[2][2];  // [profile column][u, v]
};

struct CaseRun {
    int line;
    uint32_t params[7];  // centerU, centerV, moveU, moveV, scaleU, scaleV, angle
    std::vector<CaseCorner> corners;
};

// The corners of the file, and the count its "end" line promises (-1 without one).
bool ReadCases(const char* path, std::vector<CaseRun>* runs, long* cornersRead, long* cornersPromised) {
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        return false;
    }
    int line = 0;
    *cornersRead = 0;
    *cornersPromised = -1;
    for (const char* at = text.c_str(); *at != 0; at = NextLine(at)) {
        ++line;
        uint32_t v[7];
        if (ReadHexLine(at, "corner", v, 6)) {
            if (!runs->empty()) {
                CaseCorner corner = {line, {v[0], v[1]}, {{v[2], v[3]}, {v[4], v[5]}}};
                runs->back().corners.push_back(corner);
                ++*cornersRead;
            }
        } else if (ReadHexLine(at, "transform", v, 7)) {
            CaseRun run;
            run.line = line;
            for (int i = 0; i < 7; ++i) {
                run.params[i] = v[i];
            }
            // Rows that share a transform share one run of the command: the dialog is
            // what costs, above all in the emulated machine.
            for (size_t r = 0; r < runs->size(); ++r) {
                if (memcmp((*runs)[r].params, run.params, sizeof run.params) == 0) {
                    CaseRun same = (*runs)[r];
                    runs->erase(runs->begin() + (long)r);
                    run = same;
                    break;
                }
            }
            runs->push_back(run);
        } else {
            ReadEndLine(at, cornersPromised);
        }
    }
    return true;
}

// The document: the cases as quads, every corner selected, then one face of the same
// corners left unselected, which must come back unchanged. Every fourth run puts all its
// corners into one large face instead.
std::string MeshFor(const CaseRun& run, bool oneLargeFace) {
    std::string mesh = "object vertices 4\n";
    char bits[32];
    size_t count = run.corners.size();
    size_t perFace = oneLargeFace ? count : 4;
    for (size_t first = 0; first < count; first += perFace) {
        size_t n = count - first < perFace ? count - first : perFace;
        mesh += "face " + std::to_string(n);
        for (size_t i = first; i < first + n; ++i) {
            snprintf(bits, sizeof bits, " bits:%08x bits:%08x", (unsigned)run.corners[i].corner[0],
                     (unsigned)run.corners[i].corner[1]);
            mesh += bits;
        }
        mesh += " select all\n";
    }
    size_t unselected = count < 3 ? count : 3;
    if (unselected > 0) {
        mesh += "face " + std::to_string(unselected);
        for (size_t i = 0; i < unselected; ++i) {
            snprintf(bits, sizeof bits, " bits:%08x bits:%08x", (unsigned)run.corners[i].corner[0],
                     (unsigned)run.corners[i].corner[1]);
            mesh += bits;
        }
        mesh += "\n";
    }
    return mesh;
}

// The seven values typed as texts that read back as exactly these floats.
std::string StepsFor(const CaseRun& run) {
    std::string steps;
    char step[96];
    for (int i = 0; i < 7; ++i) {
        snprintf(step, sizeof step, "type %d \"%.9g\"; ", 1011 + i, (double)FloatFromBits(run.params[i]));
        steps += step;
    }
    return steps + "click 1";
}

TEST(DeliverableCases, EveryCornerHasTheReferenceBits) {
    std::vector<CaseRun> runs;
    long cornersRead, cornersPromised;
    ASSERT_TRUE(ReadCases(g_casesPath.c_str(), &runs, &cornersRead, &cornersPromised)) << "cannot read " << g_casesPath;
    ASSERT_EQ(cornersPromised, cornersRead)
        << g_casesPath << " is cut short: its end line promises " << cornersPromised << " corners (-1: no end line)";
    ASSERT_FALSE(runs.empty());
    const int column = g_profile->column;
    long compared = 0, comparedSelected = 0;
    int differing = 0;
    for (size_t r = 0; r < runs.size() && differing < 10; ++r) {
        const CaseRun& run = runs[r];
        bool oneLargeFace = r % 4 == 3;
        std::string mesh = MeshFor(run, oneLargeFace);
        LoadDocument(mesh.c_str());
        HostDocument before = g_standIn.document;
        DriverRecord record;
        ASSERT_EQ(1, RunCommand(StepsFor(run).c_str(), &record)) << "transform of line " << run.line;
        ASSERT_TRUE(SameShape(before, g_standIn.document)) << "transform of line " << run.line;
        const HostObject* object = CurrentObject(&g_standIn.document);
        ASSERT_NE(nullptr, object);
        // The corners in the order they were laid out, then the unselected face.
        size_t next = 0;
        for (size_t f = 0; f < object->faces.size(); ++f) {
            const HostFace& face = object->faces[f];
            bool selectedFace = f + 1 < object->faces.size();
            for (size_t j = 0; j < face.corners.size(); ++j) {
                const CaseCorner& c = run.corners[selectedFace ? next++ : j];
                const uint32_t* want = selectedFace ? c.expected[column] : c.corner;
                UvCoord got = face.corners[j];
                ++compared;
                comparedSelected += selectedFace;
                if (!SameFloatBits(want[0], got.u) || !SameFloatBits(want[1], got.v)) {
                    ++differing;
                    ADD_FAILURE() << "case line " << c.line << (selectedFace ? "" : " (unselected)") << ": expected "
                                  << std::hex << want[0] << " " << want[1] << ", got " << FloatBits(got.u) << " "
                                  << FloatBits(got.v);
                }
            }
        }
    }
    printf("%s: %zu transforms, %ld corners compared, %d differ\n", g_profile->name, runs.size(), compared, differing);
    if (differing == 0) {
        EXPECT_EQ(cornersRead, comparedSelected) << "not every corner of the case file went through the command";
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--cases=", 8) == 0) {
            g_casesPath = argv[i] + 8;
        }
    }
    SetUpPluginTest(&argc, argv, true);
    return RUN_ALL_TESTS();
}
