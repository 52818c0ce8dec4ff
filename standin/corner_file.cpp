#include "corner_file.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

static unsigned Bits(float value) {
    unsigned bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool WriteCornerFile(const char* path, const HostDocument& document, std::string* error) {
    std::string text;
    char line[32];
    for (const HostObject& object : document.objects) {
        for (const HostFace& face : object.faces) {
            for (const UvCoord& corner : face.corners) {
                snprintf(line, sizeof line, "%08x %08x\n", Bits(corner.u), Bits(corner.v));
                text += line;
            }
        }
    }
    std::string partial = std::string(path) + ".partial";
    FILE* file = fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + partial;
        return false;
    }
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    written = fclose(file) == 0 && written;
    if (!written || !MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(partial.c_str());
        *error = "cannot write " + std::string(path);
        return false;
    }
    return true;
}
