// tilvane-bench-command: the whole command in the stand-in host, timed beside a baseline.
//
//   tilvane-bench-command PLUGIN.dll [REPEATS]
//
// For grids of 10k, 100k and 1M quads with every corner selected, it times
// MQModifyObject(0) with the dialog answered with OK as soon as it opens, and beside it,
// in the same run, a baseline in which the stand-in host itself makes the same sequence
// of host calls (through its own exported functions) with no plug-in: what any plug-in
// doing this job must at least spend. The dialog's life, from its window's creation to
// its destruction, is timed inside each command and taken away from it: what remains is
// the plug-in's own work plus its host calls. Prints the best of REPEATS runs per size,
// and the median over the runs of what the command beyond its dialog takes more than the
// baseline run right after it (a busy spell of the machine tends to hit both).
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "host_calls.h"
#include "param_dialog_ids.h"
#include "standin_host.h"

namespace {

// OK as soon as the dialog is activated: no timer, no typing. The same hook notes when
// the dialog's window is created and destroyed.
HHOOK g_answerHook;
HWND g_dialog;
LARGE_INTEGER g_dialogCreated, g_dialogDestroyed;

LRESULT CALLBACK AnswerAtOnce(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_dialog == nullptr &&
        ((CBT_CREATEWNDA*)lParam)->lpcs->lpszClass == (LPCSTR)WC_DIALOG) {
        g_dialog = (HWND)wParam;
        QueryPerformanceCounter(&g_dialogCreated);
    }
    if (code == HCBT_ACTIVATE && GetDlgItem((HWND)wParam, IDC_CENTER_U) != nullptr) {
        PostMessageA((HWND)wParam, WM_COMMAND, IDOK, 0);
    }
    if (code == HCBT_DESTROYWND && (HWND)wParam == g_dialog) {
        QueryPerformanceCounter(&g_dialogDestroyed);
    }
    return CallNextHookEx(g_answerHook, code, wParam, lParam);
}

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
}

template <typename Proc>
Proc HostFunction(const char* name) {
    return (Proc)(void*)GetProcAddress(GetModuleHandleA(nullptr), name);
}

// The command's host calls without the command: checks, gathering pass, apply pass.
void BaselineCalls(void) {
    static auto currentIndex = HostFunction<MQDoc_GetCurrentObjectIndex_Proc>("MQDoc_GetCurrentObjectIndex");
    static auto getObject = HostFunction<MQDoc_GetObject_Proc>("MQDoc_GetObject");
    static auto vertexCount = HostFunction<MQObj_GetVertexCount_Proc>("MQObj_GetVertexCount");
    static auto faceCount = HostFunction<MQObj_GetFaceCount_Proc>("MQObj_GetFaceCount");
    static auto pointCount = HostFunction<MQObj_GetFacePointCount_Proc>("MQObj_GetFacePointCount");
    static auto getCoords = HostFunction<MQObj_GetFaceCoordinateArray_Proc>("MQObj_GetFaceCoordinateArray");
    static auto isSelected = HostFunction<MQDoc_IsSelectUVVertex_Proc>("MQDoc_IsSelectUVVertex");
    static auto setCoords = HostFunction<MQObj_SetFaceCoordinateArray_Proc>("MQObj_SetFaceCoordinateArray");
    static auto window = HostFunction<MQ_GetWindowHandle_Proc>("MQ_GetWindowHandle");

    DocHandle doc = DocumentHandle();
    int index = currentIndex(doc);
    ObjHandle object = getObject(doc, index);
    vertexCount(object);
    int faces = faceCount(object);
    UvCoord corners[4];
    volatile int selected = 0;
    for (int f = 0; f < faces; ++f) {
        int n = pointCount(object, f);
        getCoords(object, f, corners);
        for (int j = 0; j < n; ++j) {
            selected = selected + (isSelected(doc, index, f, j) != 0);
        }
    }
    window();
    for (int f = 0; f < faces; ++f) {
        int n = pointCount(object, f);
        getCoords(object, f, corners);
        for (int j = 0; j < n; ++j) {
            selected = selected + (isSelected(doc, index, f, j) != 0);
        }
        setCoords(object, f, corners);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: tilvane-bench-command PLUGIN.dll [REPEATS]\n");
        return 2;
    }
    int repeats = argc > 2 && atoi(argv[2]) > 0 ? atoi(argv[2]) : 5;
    g_standIn.mainWindow = CreateHostWindow("Tilvane stand-in host (benchmark)");
    PluginModule plugin;
    char message[512];
    if (!LoadPluginModule(argv[1], &plugin, message, sizeof message) || InitPluginWithThisHost(&plugin) != 1) {
        fprintf(stderr, "cannot load and initialise %s %s\n", argv[1], message);
        return 2;
    }
    g_standIn.logging = false;
    g_answerHook = SetWindowsHookExA(WH_CBT, AnswerAtOnce, nullptr, GetCurrentThreadId());

    struct Size {
        const char* label;
        const char* mesh;
        double quads;
    };
    const Size kSizes[] = {
        {"1 quad (the dialog alone)", "object vertices 4\ngrid 1 1 selected\n", 1},
        {"10k quads", "object vertices 4\ngrid 100 100 selected\n", 1e4},
        {"100k quads", "object vertices 4\ngrid 1000 100 selected\n", 1e5},
        {"1M quads", "object vertices 4\ngrid 1000 1000 selected\n", 1e6},
    };
    printf("%-26s %12s %12s %12s %7s %14s %14s\n", "mesh", "plug-in ms", "dialog ms", "baseline ms", "ratio",
           "plug-in ns/q", "baseline ns/q");
    for (const Size& size : kSizes) {
        std::string error;
        if (!ParseMeshText(size.mesh, &g_standIn.document, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        double best = 1e30, bestBaseline = 1e30, bestWithoutDialog = 1e30, dialog = 0;
        std::vector<double> beyondBaseline;
        for (int r = 0; r < repeats; ++r) {
            LARGE_INTEGER t0, t1, t2;
            g_dialog = nullptr;
            QueryPerformanceCounter(&t0);
            BOOL result = plugin.MQModifyObject(0, DocumentHandle());
            QueryPerformanceCounter(&t1);
            BaselineCalls();
            QueryPerformanceCounter(&t2);
            if (result != 1 || g_dialog == nullptr) {
                fprintf(stderr, "the command answered %d%s\n", result, g_dialog ? "" : " without a dialog");
                return 1;
            }
            double command = Seconds(t0, t1);
            double withoutDialog = command - Seconds(g_dialogCreated, g_dialogDestroyed);
            if (command < best) {
                best = command;
            }
            if (withoutDialog < bestWithoutDialog) {
                bestWithoutDialog = withoutDialog;
                dialog = command - withoutDialog;
            }
            bestBaseline = Seconds(t1, t2) < bestBaseline ? Seconds(t1, t2) : bestBaseline;
            beyondBaseline.push_back(withoutDialog - Seconds(t1, t2));
        }
        std::sort(beyondBaseline.begin(), beyondBaseline.end());
        double medianBeyond = beyondBaseline[beyondBaseline.size() / 2];
        printf("%-26s %12.3f %12.3f %12.3f %7.3f %14.2f %14.2f\n", size.label, best * 1e3, dialog * 1e3,
               bestBaseline * 1e3, best / bestBaseline, best * 1e9 / size.quads, bestBaseline * 1e9 / size.quads);
        fprintf(stderr, "tsv\t%.0f\t%.6f\t%.6f\t%.6f\n", size.quads, best * 1e3, bestBaseline * 1e3,
                medianBeyond * 1e3);
        fflush(stdout);
    }
    UnhookWindowsHookEx(g_answerHook);
    return 0;
}
