// Identifiers of the parameter dialog, shared by the procedure and both templates.
#pragma once

#define IDD_PARAMS 101

#define IDC_CENTER_U 1011
#define IDC_CENTER_V 1012
#define IDC_MOVE_U 1013
#define IDC_MOVE_V 1014
#define IDC_SCALE_U 1015
#define IDC_SCALE_V 1016
#define IDC_ROTATE 1017
#define IDC_SELECTION_CENTER 1019
