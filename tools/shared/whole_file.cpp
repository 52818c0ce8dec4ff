/*
 * Reads and writes files as raw bytes, with no line end conversion. WriteFileWhole fills a
 * neighbouring temporary file through WriteTo and then moves it over the target with ReplaceFile,
 * so a failed write leaves the old content in place.
 */
#include "whole_file.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

// Appends to what `bytes` already holds, so pass an empty string to get the file alone.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->append(chunk, got);
    }
    fclose(file);
    return true;
}

static bool WriteTo(const char* path, const std::string& bytes) {
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can itself fail, so its result counts too; it comes first
    // so that the file is closed even after a short write.
    return fclose(file) == 0 && written;
}

// Puts `from` in the place of `to`, replacing it (rename does not replace on Windows).
static bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return rename(from, to) == 0;
#endif
}

bool WriteFileWhole(const char* path, const std::string& bytes, std::string* error) {
    struct stat info;
    // A device or pipe is written directly, since a rename would put a regular file in its place.
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        if (!WriteTo(path, bytes)) {
            *error = std::string(path) + ": " + strerror(errno);
            return false;
        }
        return true;
    }
    std::string temporary = std::string(path) + ".partial";
    if (!WriteTo(temporary.c_str(), bytes) || !ReplaceFile(temporary.c_str(), path)) {
        *error = std::string(path) + ": " + strerror(errno);
        // Runs after the message is built, because remove can change errno.
        remove(temporary.c_str());
        return false;
    }
    return true;
}
