/*
 * Formats the corners into one string in memory, then passes it to WriteFileWhole, whose result it
 * returns.
 */
#include "corner_file.h"

#include <stdio.h>
#include <string.h>

#include "float_bits.h"
#include "whole_file.h"

bool WriteCornerFile(const char* path, const HostDocument& document, std::string* error) {
    std::string text;
    // Sixteen hex digits, a space, a newline and the terminator: 19 bytes at most.
    char line[32];
    for (const HostObject& object : document.objects) {
        for (const HostFace& face : object.faces) {
            for (const UvCoord& corner : face.corners) {
                snprintf(line, sizeof line, "%08x %08x\n", FloatBits(corner.u), FloatBits(corner.v));
                text += line;
            }
        }
    }
    return WriteFileWhole(path, text, error);
}
