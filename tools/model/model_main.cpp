// tilvane-model: real model files for the stand-in host (see docs/model-files.md).
//
//   tilvane-model import  MODEL MESH.txt [--select S]... [--selected-corners FILE]
//                                                            the stand-in host's mesh text
//   tilvane-model corners MODEL [--selected] [--select S]... corner bits before a run
//   tilvane-model check   MODEL AFTER EXPECTED [--select S]... a run's corners, checked
//   tilvane-model write   MODEL AFTER OUT.obj|OUT.gltf|OUT.glb
//   tilvane-model picture MODEL AFTER OUT.svg [--select S]...
//
// AFTER is the stand-in host's corner file after a run; EXPECTED holds the expected
// bits of the selected corners, one line each, in order. Exit status: 0 done, 1 the
// model is refused or malformed (one line says why), a check or a write failed, 2 bad
// usage, 3 the model has no texture coordinates.
#include <math.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "model.h"

// Runs one of five commands on a model file: turning it into mesh text or corner bits before a
// run, or checking, writing or drawing the corners that came out of one. The arguments are parsed
// first, then the model is read once under memory and time bounds, its corners are marked as
// selected, and the command's own branch does the rest. Corners are matched to lines of a corner
// file by position alone, so the walks here go through objects, faces and corners in the same
// order.
static int Usage(void) {
    fprintf(stderr,
            "usage: tilvane-model import  MODEL MESH.txt [--select S]... [--selected-corners FILE]\n"
            "       tilvane-model corners MODEL [--selected] [--select S]...\n"
            "       tilvane-model check   MODEL AFTER EXPECTED [--select S]...\n"
            "       tilvane-model write   MODEL AFTER OUT.obj|OUT.gltf|OUT.glb\n"
            "       tilvane-model picture MODEL AFTER OUT.svg [--select S]...\n"
            "selections: all (the default), mixed, mesh:NAME, material:NAME (#N for the N-th),\n"
            "            rect:U0,V0,U1,V1 (v grows downwards); several are joined\n");
    return 2;
}

// Some files make the model library ask for hundreds of gigabytes or read for ever (the
// corpus's invalid/OutOfMemory.off): bound both, so that such a file gives one line and
// a non-zero exit instead of taking the machine's memory.
static const rlim_t kAddressSpaceBytes = (rlim_t)4 << 30;
// Wall-clock seconds, as alarm counts them, so time spent waiting on a slow disk counts too.
static const unsigned kReadSeconds = 120;
// A signal handler receives only the signal number, so the path has to reach it through a global.
// It points into argv, which lasts as long as the process.
static const char* g_readingPath = "";

// The signal can land in the middle of an allocation or a stdio call, so only write, strlen and
// _exit are used here; fprintf could wait for ever on a lock the interrupted code holds.
static void ReadTookTooLong(int) {
    static const char kTail[] = ": the model library did not finish reading it in time\n";
    ssize_t ignored = write(2, g_readingPath, strlen(g_readingPath));
    ignored = write(2, kTail, sizeof kTail - 1);
    (void)ignored;
    // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, which may be half
    // updated at this moment.
    _exit(1);
}

// Must run before ReadModel. The caller cancels the alarm after the read, but the memory limit
// stays for the rest of the process and so covers the writing and drawing too.
static void BoundTheLibrary(const char* path) {
    struct rlimit limit = {kAddressSpaceBytes, kAddressSpaceBytes};
    setrlimit(RLIMIT_AS, &limit);
    // Set before the alarm is armed, so that the handler has the right name to print.
    g_readingPath = path;
    signal(SIGALRM, ReadTookTooLong);
    alarm(kReadSeconds);
}

static unsigned LargestFace(const Model& model) {
    unsigned largest = 0;
    for (const ModelObject& object : model.objects) {
        for (size_t f = 0; f + 1 < object.faceStart.size(); ++f) {
            // Neighbouring entries bound a face: faceStart {0, 3, 7} means faces of 3 and 4
            // corners, giving 4. A model without faces gives 0.
            largest = std::max(largest, object.faceStart[f + 1] - object.faceStart[f]);
        }
    }
    return largest;
}

static void PrintSummary(FILE* out, const Model& model) {
    size_t withUv = 0, faces = 0;
    for (const ModelObject& object : model.objects) {
        withUv += object.hasUv;
        faces += object.faceStart.size() - 1;
    }
    fprintf(out, "%s: %u objects (%u with texture coordinates), %u faces, %u corners, largest face %u, %u selected\n",
            model.path.c_str(), (unsigned)model.objects.size(), (unsigned)withUv, (unsigned)faces,
            (unsigned)CornerCount(model), LargestFace(model), (unsigned)SelectedCount(model));
}

// WriteMeshText writes to a FILE while WriteFileWhole takes a string; a stream in memory joins the
// two.
static std::string MeshText(const Model& model) {
    char* text = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&text, &size);
    WriteMeshText(memory, model);
    // Closing flushes the stream and settles `text` and `size`, so neither may be read before
    // this.
    fclose(memory);
    std::string whole(text, size);
    // open_memstream allocates the buffer with malloc and leaves it to the caller to free.
    free(text);
    return whole;
}

// The corners before a run, all or the selected ones, as a corner file.
static std::string CornerText(const Model& model, bool selectedOnly) {
    std::string text;
    char line[32];
    for (const ModelObject& object : model.objects) {
        for (size_t c = 0; c < object.uv.size(); ++c) {
            if (!selectedOnly || object.selected[c]) {
                // Hex bits carry the value exactly, 0.1f being 3dcccccd, where a short decimal
                // could round. A line takes 18 characters and the terminator, within the 32 of
                // `line`.
                snprintf(line, sizeof line, "%08x %08x\n", FloatBits(object.uv[c].u), FloatBits(object.uv[c].v));
                text += line;
            }
        }
    }
    return text;
}

// Returns the caller's buffer so that it can stand as an fprintf argument; several calls in one
// fprintf need a buffer each. Nine significant digits are enough to tell any two floats apart.
static const char* Describe(ModelUv corner, char* text, size_t size) {
    snprintf(text, size, "%08x %08x (%.9g, %.9g)", FloatBits(corner.u), FloatBits(corner.v), corner.u, corner.v);
    return text;
}

// Compares bits because == would call 0.0 and -0.0 equal and a NaN different from itself.
static bool SameBits(ModelUv a, ModelUv b) {
    return FloatBits(a.u) == FloatBits(b.u) && FloatBits(a.v) == FloatBits(b.v);
}

// Every selected corner as expected, every other one as it was before the run.
static int Check(const Model& model, const std::vector<ModelUv>& after, const std::vector<ModelUv>& expected) {
    // The loops below index `after` and `expected` without bounds checks and rely on these sizes
    // matching.
    if (after.size() != CornerCount(model) || expected.size() != SelectedCount(model)) {
        fprintf(stderr, "%s: %u corners after the run, %u expected; the model has %u corners, %u selected\n",
                model.path.c_str(), (unsigned)after.size(), (unsigned)expected.size(), (unsigned)CornerCount(model),
                (unsigned)SelectedCount(model));
        return 1;
    }
    // k counts every corner across all objects, e the selected ones alone. If the second and
    // fourth corners are selected, expected[0] is held against after[1] and expected[1] against
    // after[3].
    size_t k = 0, e = 0, wrong = 0;
    for (size_t o = 0; o < model.objects.size(); ++o) {
        const ModelObject& object = model.objects[o];
        for (size_t f = 0; f + 1 < object.faceStart.size(); ++f) {
            for (unsigned c = object.faceStart[f]; c < object.faceStart[f + 1]; ++c, ++k) {
                bool selected = object.selected[c];
                // e moves on for each selected corner, matching or not; otherwise one difference
                // would shift all later expectations.
                ModelUv want = selected ? expected[e++] : object.uv[c];
                if (SameBits(want, after[k])) {
                    continue;
                }
                // Counts each difference but describes the first one only, so a run that went
                // wrong everywhere still gives a short report.
                if (wrong++ == 0) {
                    char a[96], b[96], w[96];
                    fprintf(stderr,
                            "%s: object %u (mesh \"%s\") face %u corner %u, %s:\n"
                            "  before   %s\n  expected %s\n  actual   %s\n",
                            model.path.c_str(), (unsigned)o, object.name.c_str(), (unsigned)f, c - object.faceStart[f],
                            selected ? "selected" : "not selected", Describe(object.uv[c], a, sizeof a),
                            Describe(want, w, sizeof w), Describe(after[k], b, sizeof b));
                }
            }
        }
    }
    if (wrong > 0) {
        fprintf(stderr, "%s: %u of %u corners differ\n", model.path.c_str(), (unsigned)wrong, (unsigned)k);
        return 1;
    }
    printf("%s: %u corners, %u selected, all as expected\n", model.path.c_str(), (unsigned)k, (unsigned)e);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    std::string command = argv[1];
    std::vector<const char*> operands;
    std::vector<Selector> selectors;
    bool selectedOnly = false;
    const char* selectedPath = nullptr;
    for (int i = 2; i < argc; ++i) {
        std::string error;
        // A trailing --select with no value fails this test, falls through to the unknown-option
        // branch and ends in the usage text.
        if (strcmp(argv[i], "--select") == 0 && i + 1 < argc) {
            Selector selector;
            if (!ParseSelector(argv[++i], &selector, &error)) {
                fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            selectors.push_back(selector);
        } else if (strcmp(argv[i], "--selected-corners") == 0 && i + 1 < argc) {
            selectedPath = argv[++i];
        } else if (strcmp(argv[i], "--selected") == 0) {
            selectedOnly = true;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else {
            operands.push_back(argv[i]);
        }
    }
    // The operand count includes the model itself; 0 marks an unknown command.
    size_t wanted = command == "import"                          ? 2
                    : command == "corners"                       ? 1
                    : command == "check"                         ? 3
                    : command == "write" || command == "picture" ? 3
                                                                 : 0;
    if (wanted == 0 || operands.size() != wanted) {
        return Usage();
    }

    Model model;
    std::string error;
    bool noUv = false;
    BoundTheLibrary(operands[0]);
    bool read = ReadModel(operands[0], &model, &error, &noUv);
    // Stops the clock once the read is over, so that a long check or write is not cut off as a
    // slow read.
    alarm(0);
    if (!read) {
        // Replaces the bare exception name with a sentence that tells the user about the limit.
        if (error == "std::bad_alloc") {
            error = "the model library ran out of memory reading it (this program allows 4 GiB)";
        }
        fprintf(stderr, "%s: %s\n", operands[0], error.c_str());
        return noUv ? 3 : 1;
    }
    SelectCorners(selectors, &model);

    if (command == "import") {
        // The || stops at the first failure, so the selected corners are not written when the mesh
        // text could not be.
        if (!WriteFileWhole(operands[1], MeshText(model), &error) ||
            (selectedPath != nullptr && !WriteFileWhole(selectedPath, CornerText(model, true), &error))) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!model.setAside.empty()) {
            fprintf(stderr, "%s: set aside %s\n", model.path.c_str(), model.setAside.c_str());
        }
        PrintSummary(stdout, model);
        return 0;
    }
    if (command == "corners") {
        std::string text = CornerText(model, selectedOnly);
        // A full disk or closed pipe may show only when the buffer is flushed, so success needs
        // the fflush as well as the full count from fwrite.
        return fwrite(text.data(), 1, text.size(), stdout) == text.size() && fflush(stdout) == 0 ? 0 : 1;
    }

    // The three commands left all take the corners after the run as their second operand.
    std::vector<ModelUv> after;
    if (!ReadCornerFile(operands[1], &after, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (command == "check") {
        std::vector<ModelUv> expected;
        if (!ReadCornerFile(operands[2], &expected, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return Check(model, after, expected);
    }
    if (command == "write") {
        if (!WriteModel(&model, after, operands[2], &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        printf("wrote %s\n", operands[2]);
        return 0;
    }
    // Only picture gets here: the operand count has turned away unknown commands and the other
    // four have returned.
    std::string note;
    if (!WritePicture(model, after, operands[2], &note, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    printf("wrote %s: %s\n", operands[2], note.c_str());
    return 0;
}
