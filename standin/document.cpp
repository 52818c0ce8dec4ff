#include "document.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// One line of the mesh text, split into words; `#` starts a comment.
static std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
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

static bool ReadInt(const std::string& word, long long* value) {
    char* end = nullptr;
    *value = strtoll(word.c_str(), &end, 0);
    return end != word.c_str() && *end == '\0';
}

// A UV value: decimal, hexadecimal float (0x1p-1) or raw bits (bits:3f000000).
static bool ReadFloat(const std::string& word, float* value) {
    if (word.compare(0, 5, "bits:") == 0) {
        char* end = nullptr;
        uint32_t bits = (uint32_t)strtoul(word.c_str() + 5, &end, 16);
        memcpy(value, &bits, sizeof bits);
        return *end == '\0';
    }
    char* end = nullptr;
    *value = strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

static void AddGridOfQuads(HostObject* object, long long across, long long down, bool selectAll) {
    for (long long row = 0; row < down; ++row) {
        for (long long column = 0; column < across; ++column) {
            HostFace face;
            face.cornerCount = 4;
            float u0 = (float)column / (float)across, u1 = (float)(column + 1) / (float)across;
            float v0 = (float)row / (float)down, v1 = (float)(row + 1) / (float)down;
            face.corners = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            face.selected.assign(4, selectAll ? 1 : 0);
            object->faces.push_back(face);
        }
    }
    object->reportedFaceCount = (int)object->faces.size();
}

bool ParseMeshText(const char* text, HostDocument* document, std::string* error) {
    *document = HostDocument();
    document->currentObjectIndex = 0;
    HostObject* object = nullptr;
    bool faceCountGiven = false;
    int lineNumber = 0;
    const char* p = text;
    while (*p != '\0') {
        const char* end = strchr(p, '\n');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        std::string line(p, length);
        p += length + (end ? 1 : 0);
        ++lineNumber;
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        char where[64];
        snprintf(where, sizeof where, "line %d: ", lineNumber);
        long long number = 0;
        const std::string& keyword = words[0];
        if (keyword == "current" && words.size() == 2 && ReadInt(words[1], &number)) {
            document->currentObjectIndex = (int)number;
        } else if (keyword == "null" && words.size() == 1) {
            document->objects.push_back(HostObject{true, 0, 0, {}});
            object = nullptr;
        } else if (keyword == "object" && words.size() == 3 && words[1] == "vertices" &&
                   ReadInt(words[2], &number)) {
            document->objects.push_back(HostObject{false, (int)number, 0, {}});
            object = &document->objects.back();
            faceCountGiven = false;
        } else if (object == nullptr) {
            *error = std::string(where) + "'" + keyword + "' outside an object";
            return false;
        } else if (keyword == "facecount" && words.size() == 2 && ReadInt(words[1], &number)) {
            object->reportedFaceCount = (int)number;
            faceCountGiven = true;
        } else if (keyword == "grid" && (words.size() == 3 || words.size() == 4)) {
            long long across = 0, down = 0;
            if (!ReadInt(words[1], &across) || !ReadInt(words[2], &down) ||
                (words.size() == 4 && words[3] != "selected")) {
                *error = std::string(where) + "grid ACROSS DOWN [selected]";
                return false;
            }
            AddGridOfQuads(object, across, down, words.size() == 4);
        } else if (keyword == "face" && words.size() >= 2 && ReadInt(words[1], &number)) {
            // face N u0 v0 ... u(N-1) v(N-1) [select j ...]; a count of 0 or less has no UVs
            HostFace face;
            face.cornerCount = (int)number;
            size_t stored = face.cornerCount > 0 ? (size_t)face.cornerCount : 0;
            size_t w = 2;
            for (size_t j = 0; j < stored; ++j, w += 2) {
                UvCoord uv;
                if (w + 1 >= words.size() || !ReadFloat(words[w], &uv.u) || !ReadFloat(words[w + 1], &uv.v)) {
                    *error = std::string(where) + "face needs " + std::to_string(stored) + " u v pairs";
                    return false;
                }
                face.corners.push_back(uv);
            }
            face.selected.assign(stored, 0);
            if (w < words.size()) {
                if (words[w] != "select") {
                    *error = std::string(where) + "expected 'select' after the UVs";
                    return false;
                }
                for (++w; w < words.size(); ++w) {
                    if (words[w] == "all") {
                        face.selected.assign(stored, 1);
                    } else if (ReadInt(words[w], &number) && number >= 0 && (size_t)number < stored) {
                        face.selected[(size_t)number] = 1;
                    } else {
                        *error = std::string(where) + "bad selected corner '" + words[w] + "'";
                        return false;
                    }
                }
            }
            object->faces.push_back(face);
            if (!faceCountGiven) {
                object->reportedFaceCount = (int)object->faces.size();
            }
        } else if (keyword == "ngon" && (words.size() == 2 || words.size() == 3)) {
            // ngon N [selected]: a regular N-gon around (0.5, 0.5), for very large faces
            if (!ReadInt(words[1], &number) || number < 1 || (words.size() == 3 && words[2] != "selected")) {
                *error = std::string(where) + "ngon N [selected]";
                return false;
            }
            HostFace face;
            face.cornerCount = (int)number;
            for (long long j = 0; j < number; ++j) {
                double t = 6.283185307179586 * (double)j / (double)number;
                face.corners.push_back({(float)(0.5 + 0.5 * cos(t)), (float)(0.5 + 0.5 * sin(t))});
            }
            face.selected.assign((size_t)number, words.size() == 3 ? 1 : 0);
            object->faces.push_back(face);
            if (!faceCountGiven) {
                object->reportedFaceCount = (int)object->faces.size();
            }
        } else {
            *error = std::string(where) + "cannot read '" + line + "'";
            return false;
        }
    }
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

const HostObject* CurrentObject(const HostDocument* document) {
    int index = document->currentObjectIndex;
    if (index < 0 || (size_t)index >= document->objects.size() || document->objects[(size_t)index].isNull) {
        return nullptr;
    }
    return &document->objects[(size_t)index];
}
