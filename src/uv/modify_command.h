// The plug-in's one command: gather the selected UV corners of the current object,
// ask for a transform, apply it to every selected corner and hand the faces back.
#pragma once
#include "host_handles.h"

// 1 when the dialog ended with OK and the faces were handed back (a face of more than
// four corners for which no memory could be had is left alone, and the answer is still
// 1); 0 when the command stopped before handing anything back.
int RunModifyCommand(DocHandle doc);
