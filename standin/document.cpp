/*
 * Turns line-based mesh text into a HostDocument and looks up its current object. ParseMeshText
 * splits each line into words, finds the verb in a table, checks the word count and whether an
 * object is open, then calls that verb's reader. The readers share one MeshReader, which holds the
 * object that faces are added to. FinishObject must run before another object is appended and at
 * the end of the text, because it settles the reported face count. The first error stops the parse
 * and leaves the document partly filled.
 */
#include "document.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "float_bits.h"
#include "ngon_corners.h"

// One line of the mesh text, split into words; `#` starts a comment.
static std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so CRLF line ends leave nothing on the last word.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        // Checked only where a word would begin: in `a#b` the `#` stays part of the word.
        if (i >= line.size() || line[i] == '#') {
            break;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Base 0 reads 0x10 as 16 and 010 as 8. The whole word must be used up, so `12x` fails, as does a
// word without digits.
static bool ReadInt(const std::string& word, long long* value) {
    char* end = nullptr;
    *value = strtoll(word.c_str(), &end, 0);
    return end != word.c_str() && *end == '\0';
}

// A UV value: decimal, hexadecimal float (0x1p-1) or raw bits (bits:3f000000).
static bool ReadFloat(const std::string& word, float* value) {
    // A word shorter than five characters just compares unequal. Raw bits skip decimal rounding:
    // bits:3f000000 is exactly 0.5.
    if (word.compare(0, 5, "bits:") == 0) {
        char* end = nullptr;
        uint32_t bits = (uint32_t)strtoul(word.c_str() + 5, &end, 16);
        *value = FloatFromBits(bits);
        return *end == '\0';
    }
    char* end = nullptr;
    *value = strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

typedef std::vector<std::string> Words;

// What the reader knows between lines: the object that face lines add to, and whether
// that object's face count was given by a `facecount` line.
struct MeshReader {
    HostDocument* document;
    // Points into document->objects, so it holds only until the next push_back there, which may
    // move the elements.
    HostObject* object;  // null before the first object and after a `null` line
    bool faceCountGiven;
};

static void AddFace(MeshReader* reader, const HostFace& face) {
    reader->object->faces.push_back(face);
}

// Adds the faces row by row. `grid 2 1` gives u 0 to 0.5, then 0.5 to 1, both with v 0 to 1.
// Neighbours get their shared edge from the same division, so it matches bit for bit. A size of
// zero or less adds no face and never reaches the division.
static void AddGridOfQuads(MeshReader* reader, long long across, long long down, bool selectAll) {
    for (long long row = 0; row < down; ++row) {
        for (long long column = 0; column < across; ++column) {
            HostFace face;
            face.cornerCount = 4;
            float u0 = (float)column / (float)across, u1 = (float)(column + 1) / (float)across;
            float v0 = (float)row / (float)down, v1 = (float)(row + 1) / (float)down;
            face.corners = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            face.selected.assign(4, selectAll ? 1 : 0);
            AddFace(reader, face);
        }
    }
}

// The face count the host answers: the `facecount` line's number if the object has
// one, wherever it stands among the faces, else the number of faces read.
static void FinishObject(MeshReader* reader) {
    if (reader->object != nullptr && !reader->faceCountGiven) {
        reader->object->reportedFaceCount = (int)reader->object->faces.size();
    }
    // Cleared even when no object was open, so a `facecount` cannot carry over to the next object.
    reader->object = nullptr;
    reader->faceCountGiven = false;
}

// Each verb reads the words of its line (words[0] is the verb); false with `error`
// set when they do not fit.
static bool ReadCurrent(MeshReader* reader, const Words& words, std::string* error) {
    long long index = 0;
    if (!ReadInt(words[1], &index)) {
        *error = "current N";
        return false;
    }
    // Not checked against the objects here, since the one it names may come later in the text;
    // CurrentObject checks it.
    reader->document->currentObjectIndex = (int)index;
    return true;
}

static bool ReadNull(MeshReader* reader, const Words&, std::string*) {
    FinishObject(reader);
    // A null entry takes up an index like a real object, so `current` numbers must count it.
    reader->document->objects.push_back(HostObject{true, 0, 0, {}});
    return true;
}

static bool ReadObject(MeshReader* reader, const Words& words, std::string* error) {
    long long vertexCount = 0;
    if (words[1] != "vertices" || !ReadInt(words[2], &vertexCount)) {
        *error = "object vertices N";
        return false;
    }
    // Must come before the push_back, as it writes through the pointer to the previous object.
    FinishObject(reader);
    reader->document->objects.push_back(HostObject{false, (int)vertexCount, 0, {}});
    reader->object = &reader->document->objects.back();
    return true;
}

static bool ReadFaceCount(MeshReader* reader, const Words& words, std::string* error) {
    long long count = 0;
    if (!ReadInt(words[1], &count)) {
        *error = "facecount N";
        return false;
    }
    // Need not equal the number of faces; a later `facecount` in the same object replaces it.
    reader->object->reportedFaceCount = (int)count;
    reader->faceCountGiven = true;
    return true;
}

static bool ReadGrid(MeshReader* reader, const Words& words, std::string* error) {
    long long across = 0, down = 0;
    if (!ReadInt(words[1], &across) || !ReadInt(words[2], &down) || (words.size() == 4 && words[3] != "selected")) {
        *error = "grid ACROSS DOWN [selected]";
        return false;
    }
    AddGridOfQuads(reader, across, down, words.size() == 4);
    return true;
}

// refuse J: the host does not give face J's coordinates (a face already read).
static bool ReadRefuse(MeshReader* reader, const Words& words, std::string* error) {
    long long face = 0;
    // Faces count from 0 within the open object. The sign is tested before the cast, which would
    // turn -1 into a huge index.
    if (!ReadInt(words[1], &face) || face < 0 || (size_t)face >= reader->object->faces.size()) {
        *error = "refuse J, J a face read above";
        return false;
    }
    reader->object->faces[(size_t)face].refused = true;
    return true;
}

// face N u0 v0 ... u(N-1) v(N-1) [select J ... | select all]; a count of 0 or less has no UVs.
static bool ReadFace(MeshReader* reader, const Words& words, std::string* error) {
    long long number = 0;
    if (!ReadInt(words[1], &number)) {
        *error = "face N u0 v0 ... [select J ... | select all]";
        return false;
    }
    HostFace face;
    face.cornerCount = (int)number;
    // cornerCount keeps the number as written, even -1, while the arrays are sized by this count,
    // which is never negative.
    size_t stored = face.cornerCount > 0 ? (size_t)face.cornerCount : 0;
    // Steps over the pairs and ends on the word after them: with `face 3` the pairs are words 2 to
    // 7 and `select` is word 8.
    size_t w = 2;
    for (size_t j = 0; j < stored; ++j, w += 2) {
        UvCoord uv;
        if (w + 1 >= words.size() || !ReadFloat(words[w], &uv.u) || !ReadFloat(words[w + 1], &uv.v)) {
            *error = "face needs " + std::to_string(stored) + " u v pairs";
            return false;
        }
        face.corners.push_back(uv);
    }
    face.selected.assign(stored, 0);
    if (w < words.size()) {
        if (words[w] != "select") {
            *error = "expected 'select' after the UVs";
            return false;
        }
        // Numbers and `all` may be mixed or repeated. With three corners, `select 0 2` gives 1, 0,
        // 1. `number` can be reused because the count is already in `stored`.
        for (++w; w < words.size(); ++w) {
            if (words[w] == "all") {
                face.selected.assign(stored, 1);
            } else if (ReadInt(words[w], &number) && number >= 0 && (size_t)number < stored) {
                face.selected[(size_t)number] = 1;
            } else {
                *error = "bad selected corner '" + words[w] + "'";
                return false;
            }
        }
    }
    AddFace(reader, face);
    return true;
}

// ngon N [selected]: N corners on a circle around (0.5, 0.5), for very large faces.
static bool ReadNgon(MeshReader* reader, const Words& words, std::string* error) {
    long long number = 0;
    // Unlike `face`, a count below 1 is refused.
    if (!ReadInt(words[1], &number) || number < 1 || (words.size() == 3 && words[2] != "selected")) {
        *error = "ngon N [selected]";
        return false;
    }
    HostFace face;
    face.cornerCount = (int)number;
    for (long long j = 0; j < number; ++j) {
        NgonCorner corner = NgonCornerAt(j, number);
        face.corners.push_back({corner.u, corner.v});
    }
    face.selected.assign((size_t)number, words.size() == 3 ? 1 : 0);
    AddFace(reader, face);
    return true;
}

// The word limits are checked before `read` is called, so the readers index their required words
// without testing the size.
struct MeshVerb {
    const char* verb;
    size_t fewestWords, mostWords;  // the verb included
    bool inObject;                  // only after an `object` line
    bool (*read)(MeshReader* reader, const Words& words, std::string* error);
};

static const MeshVerb kMeshVerbs[] = {
    {"current", 2, 2, false, ReadCurrent}, {"null", 1, 1, false, ReadNull},
    {"object", 3, 3, false, ReadObject},   {"facecount", 2, 2, true, ReadFaceCount},
    {"face", 2, SIZE_MAX, true, ReadFace}, {"ngon", 2, 3, true, ReadNgon},
    {"grid", 3, 4, true, ReadGrid},        {"refuse", 2, 2, true, ReadRefuse},
};

static const MeshVerb* FindMeshVerb(const std::string& word) {
    for (const MeshVerb& verb : kMeshVerbs) {
        if (word == verb.verb) {
            return &verb;
        }
    }
    return nullptr;
}

bool ParseMeshText(const char* text, HostDocument* document, std::string* error) {
    *document = HostDocument();
    // A text without a `current` line means object 0.
    document->currentObjectIndex = 0;
    MeshReader reader = {document, nullptr, false};
    int lineNumber = 0;
    const char* p = text;
    while (*p != '\0') {
        const char* end = strchr(p, '\n');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        std::string line(p, length);
        // The last line may lack a newline; then p stops on the terminator and the loop ends.
        p += length + (end ? 1 : 0);
        // Counted before blank and comment lines are skipped, so error messages give the line's
        // real position in the text.
        ++lineNumber;
        Words words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        const MeshVerb* verb = FindMeshVerb(words[0]);
        std::string why;
        bool ok = false;
        if (verb == nullptr || words.size() < verb->fewestWords || words.size() > verb->mostWords) {
            why = "cannot read '" + line + "'";
        } else if (verb->inObject && reader.object == nullptr) {
            why = "'" + words[0] + "' outside an object";
        } else {
            ok = verb->read(&reader, words, &why);
        }
        if (!ok) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    // No later verb closes the last object, so its face count is settled here.
    FinishObject(&reader);
    return true;
}

bool LoadMeshFile(const char* path, HostDocument* document, std::string* error) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        *error = std::string("cannot open ") + path;
        return false;
    }
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    fclose(file);
    return ParseMeshText(text.c_str(), document, error);
}

// Null when the index is negative, past the end or names a `null` entry. The pointer refers into
// the document's own vector and lasts only while that is unchanged.
const HostObject* CurrentObject(const HostDocument* document) {
    int index = document->currentObjectIndex;
    if (index < 0 || (size_t)index >= document->objects.size() || document->objects[(size_t)index].isNull) {
        return nullptr;
    }
    return &document->objects[(size_t)index];
}
