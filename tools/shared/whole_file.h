// Whole files in and out, for the programs around the plug-in (the stand-in host under
// Wine and the native model tool): read at once, and written so that the target is
// either complete or untouched.
#pragma once
#include <string>

// Appends the file's bytes to `bytes`; false if it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Writes `bytes` to `path` through a temporary file beside it (PATH.partial), renamed
// over `path` at the end; on failure nothing is left behind and `error` says why. A
// target that exists and is not a regular file (a device such as /dev/null, a pipe) is
// written in place, never replaced.
bool WriteFileWhole(const char* path, const std::string& bytes, std::string* error);
