// The plug-in's one command: gather the selected UV corners of the current object,
// ask for a transform, apply it to every selected corner and hand the faces back.
#pragma once
#include "host_handles.h"

// 1 when the dialog ended with OK and every face was handed back; 0 otherwise.
int RunModifyCommand(DocHandle doc);
