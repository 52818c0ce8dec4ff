/*
 * Runs the plug-in's command under a time limit and reports what it did to the UVs. Command-line
 * options collect in a DialogAnswer, which PrepareDialogAnswer turns into driver steps and seconds
 * for RunScriptedCommand. While the command's dialog is open, the window procedure keeps the
 * driver moving. The command edits g_standIn.document in place, so the functions that compare two
 * documents need a copy taken before the run.
 */
#include "standin_host.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "float_rounding.h"
#include "host_calls.h"
#include "uv_layout_svg.h"

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // MQModifyObject does not return while its modal dialog is open, so the steps need another way
    // in. Windows sends this message to the dialog's owner whenever the dialog's queue runs empty;
    // the wParam test leaves out idle menus.
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        DriverIdle();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHostWindow(const char* title) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a class brush only with 1 added, so that colour 0 is not
    // mistaken for a null brush.
    windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = "TilvaneStandInHost";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("TilvaneStandInHost", title, WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

BOOL RunScriptedCommand(const PluginModule* plugin, const std::vector<DriverStep>& steps, DriverRecord* record,
                        unsigned watchdogSeconds, int menuIndex) {
    // The watchdog starts first and stops last, so it also covers starting and stopping the
    // driver. The driver has to be running before MQModifyObject, which blocks until the dialog
    // closes. With no steps it is not started and the record stays as the caller passed it.
    StartWatchdog(watchdogSeconds, "the plug-in's command");
    if (!steps.empty()) {
        StartDialogDriver(steps, g_standIn.mainWindow, record);
    }
    BOOL result = plugin->MQModifyObject(menuIndex, DocumentHandle());
    if (!steps.empty()) {
        StopDialogDriver();
    }
    StopWatchdog();
    return result;
}

// Answers 1 when it took an option, leaving *i on the option's value so that the caller's loop
// steps past both; 0 when the argument is not one of these or has no value after it; and -1 after
// printing a read error.
int TakeDialogAnswerOption(int argc, char** argv, int* i, DialogAnswer* answer) {
    const char* option = argv[*i];
    if (*i + 1 >= argc) {
        return 0;
    }
    if (strcmp(option, "--script") == 0) {
        answer->script.clear();
        if (!ReadWholeFile(argv[++*i], &answer->script)) {
            fprintf(stderr, "cannot read %s\n", argv[*i]);
            return -1;
        }
        return 1;
    }
    if (strcmp(option, "--steps") == 0) {
        answer->script = argv[++*i];
        return 1;
    }
    if (strcmp(option, "--timeout") == 0) {
        // Text that is not a number gives 0, which PrepareDialogAnswer treats as no timeout given.
        answer->timeout = (unsigned)atoi(argv[++*i]);
        return 1;
    }
    return 0;
}

// With --timeout 5 the limit is 5 seconds; without a timeout it is 60 when there are steps and
// 86400 when there are none.
bool PrepareDialogAnswer(const DialogAnswer& answer, std::vector<DriverStep>* steps, unsigned* seconds) {
    std::string error;
    if (!ParseDriverScript(answer.script.c_str(), steps, &error)) {
        fprintf(stderr, "script: %s\n", error.c_str());
        return false;
    }
    // A person at the dialog gets all the time they need; a script does not.
    *seconds = answer.timeout != 0 ? answer.timeout : steps->empty() ? 24 * 3600 : 60;
    return true;
}

static const HostObject* ShownObject(const HostDocument& document) {
    return CurrentObject(&document);
}

void PrintSelectedCorners(FILE* out, const HostDocument& before, const HostDocument& after) {
    const HostObject* was = ShownObject(before);
    const HostObject* now = ShownObject(after);
    if (was == nullptr || now == nullptr) {
        fprintf(out, "(no current object)\n");
        return;
    }
    fprintf(out,
            "face corner   u before                  v before                  u after                   v after\n");
    // Rows are chosen by the selection before the run, and the loop stops at the shorter face
    // list. The same corner index is used in both documents, so a face must keep its corner count.
    for (size_t f = 0; f < was->faces.size() && f < now->faces.size(); ++f) {
        for (size_t j = 0; j < was->faces[f].corners.size(); ++j) {
            if (!was->faces[f].selected[j]) {
                continue;
            }
            UvCoord a = was->faces[f].corners[j], b = now->faces[f].corners[j];
            // Nine significant digits are enough to tell any two floats apart; the hex beside them
            // makes a change in the last bit easy to spot.
            fprintf(out, "%4u %6u   %-12.9g %08x  %-12.9g %08x  %-12.9g %08x  %-12.9g %08x\n", (unsigned)f, (unsigned)j,
                    a.u, FloatBits(a.u), a.v, FloatBits(a.v), b.u, FloatBits(b.u), b.v, FloatBits(b.v));
        }
    }
}

void PrintCornerBits(FILE* out, const HostDocument& document) {
    const HostObject* object = ShownObject(document);
    if (object == nullptr) {
        return;
    }
    for (size_t f = 0; f < object->faces.size(); ++f) {
        // A face without corners still gets its line, so the line order matches the face indices.
        fprintf(out, "face %u:", (unsigned)f);
        for (const UvCoord& corner : object->faces[f].corners) {
            fprintf(out, " %08x,%08x", FloatBits(corner.u), FloatBits(corner.v));
        }
        fprintf(out, "\n");
    }
}

static std::vector<LayoutFace> LayoutFaces(const HostObject& object) {
    std::vector<LayoutFace> faces;
    for (const HostFace& face : object.faces) {
        LayoutFace drawn;
        for (size_t j = 0; j < face.corners.size(); ++j) {
            drawn.corners.push_back(LayoutCorner{face.corners[j].u, face.corners[j].v});
            // A corner without a flag counts as unselected, which keeps both drawn lists the same
            // length.
            drawn.selected.push_back(j < face.selected.size() && face.selected[j] != 0);
        }
        faces.push_back(drawn);
    }
    return faces;
}

bool WriteUvPicture(const char* path, const HostDocument& before, const HostDocument& after) {
    const HostObject* was = ShownObject(before);
    const HostObject* now = ShownObject(after);
    if (was == nullptr || now == nullptr) {
        return false;
    }
    UvLayout layout;
    layout.before = LayoutFaces(*was);
    layout.after = LayoutFaces(*now);
    std::string error;
    // A failed write and a missing current object both come back as false, and the caller prints
    // the message.
    return WriteFileWhole(path, UvLayoutSvg(layout), &error);
}
