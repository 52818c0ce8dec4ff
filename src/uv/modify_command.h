// The plug-in's one command: gather the selected UV corners of the current object,
// ask for a transform, apply it to every selected corner and hand the faces back.
#pragma once
#include "../host/host_interface.h"
#include "uv_types.h"

// Written by the command before the dialog opens; read by the dialog's button.
extern SelectionCenter g_selectionCenter;
// Written by the dialog on OK; read by the command's apply pass.
extern TransformParams g_transformParams;

// 1 when the dialog ended with OK and every face was handed back; 0 otherwise.
int RunModifyCommand(DocHandle doc);
