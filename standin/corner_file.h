// The document's coordinates after a run, every corner as exact float bits, for the
// native tools to check and to write back into a model file.
#pragma once
#include <string>

#include "document.h"

// One line "UUUUUUUU VVVVVVVV" (u and v as float bits in hex) per corner of every face
// of every object, in order. The file is written whole or not at all.
bool WriteCornerFile(const char* path, const HostDocument& document, std::string* error);
