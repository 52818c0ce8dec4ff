// The plug-in's one command: gather the selected UV corners of the current object,
// ask for a transform, apply it to every selected corner and hand the faces back.
#pragma once
#include "host_handles.h"

// 1 when the dialog ended with OK: every face the host gave was handed back; a face
// whose corners the host did not give, or one of more than four corners for which no
// memory could be had, is left alone, and the answer is 1 even when that left none to
// hand back. 0 when the command stopped before handing anything back.
int RunModifyCommand(DocHandle doc);
