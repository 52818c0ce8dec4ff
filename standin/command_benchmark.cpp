// tilvane-bench-command: the whole command in the stand-in host, timed beside a baseline.
//
//   tilvane-bench-command REPEATS PLUGIN.dll...
//
// For grids of 10k, 100k and 1M quads with every corner selected, it times
// MQModifyObject(0) with the dialog answered with OK as soon as it opens, and beside it,
// in the same run, a baseline in which the stand-in host itself makes the same sequence
// of host calls (through its own exported functions) with no plug-in: what any plug-in
// doing this job must at least spend. The dialog's life, from its window's creation to
// the end of its destruction, is timed inside each command and taken away from it: what
// remains is the plug-in's own work plus its host calls. (Destroying the window and its
// controls, which gives the activation back to the owner, takes several milliseconds
// under Wine and varies from run to run: it is the dialog's, whatever the plug-in does.)
// Several plug-ins (both profiles) take turns within every repeat, so that a busy spell
// of the machine falls on all of them. Prints per size and plug-in the best of REPEATS
// runs, and the median over the runs of what the command beyond its dialog takes more
// than the baseline run right after it.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "host_calls.h"
#include "param_dialog_ids.h"
#include "standin_host.h"

namespace {

// OK as soon as the dialog is activated: no timer, no typing. The same hook notes when
// the dialog's window is created and when its destruction begins; a second hook notes
// when the destruction has ended (its last message, WM_NCDESTROY, has returned).
HHOOK g_answerHook, g_destroyedHook;
HWND g_dialog;
volatile int g_baselineSelected;  // keeps the baseline's answers
LARGE_INTEGER g_dialogCreated, g_dialogDestroyed, g_dialogGone;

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

LRESULT CALLBACK NoteDestroyed(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lParam;
    if (code == HC_ACTION && call->message == WM_NCDESTROY && call->hwnd == g_dialog) {
        QueryPerformanceCounter(&g_dialogGone);
    }
    return CallNextHookEx(g_destroyedHook, code, wParam, lParam);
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
// Returns how many corners were selected: the calls are opaque, so they are made
// whether or not the answers are used, and the count is kept in a register, adding no
// chain through memory from one call to the next (a volatile counter would).
int BaselineCalls(void) {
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
    int selected = 0;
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
    return selected;
}

struct Timing {
    double best = 1e30;          // the whole command
    double bestBaseline = 1e30;  // the host calls alone
    double bestWithoutDialog = 1e30;
    double dialog = 0;  // the dialog's life in the run that was fastest without it
    std::vector<double> beyondBaseline;
    // Per run: from the command's start to the window's creation (the checks, the
    // gathering pass, the template and its font), the window's destruction (a part of
    // the dialog's life), and from its end to the command's return (the owner enabled
    // again, the apply pass).
    std::vector<double> beforeWindow, destruction, afterDestruction;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One command and the baseline right after it.
bool TimeOnce(const PluginModule* plugin, Timing* timing) {
    LARGE_INTEGER t0, t1, t2;
    g_dialog = nullptr;
    QueryPerformanceCounter(&t0);
    BOOL result = plugin->MQModifyObject(0, DocumentHandle());
    QueryPerformanceCounter(&t1);
    g_baselineSelected = BaselineCalls();
    QueryPerformanceCounter(&t2);
    if (result != 1 || g_dialog == nullptr) {
        fprintf(stderr, "the command answered %d%s\n", result, g_dialog ? "" : " without a dialog");
        return false;
    }
    double command = Seconds(t0, t1);
    double withoutDialog = command - Seconds(g_dialogCreated, g_dialogGone);
    double baseline = Seconds(t1, t2);
    timing->best = std::min(timing->best, command);
    if (withoutDialog < timing->bestWithoutDialog) {
        timing->bestWithoutDialog = withoutDialog;
        timing->dialog = command - withoutDialog;
    }
    timing->bestBaseline = std::min(timing->bestBaseline, baseline);
    timing->beyondBaseline.push_back(withoutDialog - baseline);
    timing->beforeWindow.push_back(Seconds(t0, g_dialogCreated));
    timing->destruction.push_back(Seconds(g_dialogDestroyed, g_dialogGone));
    timing->afterDestruction.push_back(Seconds(g_dialogGone, t1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 2 ? atoi(argv[1]) : 0;
    if (repeats <= 0) {
        fprintf(stderr, "usage: tilvane-bench-command REPEATS PLUGIN.dll...\n");
        return 2;
    }
    g_standIn.mainWindow = CreateHostWindow("Tilvane stand-in host (benchmark)");
    int pluginCount = argc - 2;
    std::vector<PluginModule> plugins(pluginCount);
    for (int p = 0; p < pluginCount; ++p) {
        char message[512];
        if (!LoadPluginModule(argv[2 + p], &plugins[p], message, sizeof message) ||
            InitPluginWithThisHost(&plugins[p]) != 1) {
            fprintf(stderr, "cannot load and initialise %s %s\n", argv[2 + p], message);
            return 2;
        }
        for (int q = 0; q < p; ++q) {
            if (plugins[q].module == plugins[p].module) {  // one DLL file name may hide another
                fprintf(stderr, "%s and %s are one module\n", argv[2 + q], argv[2 + p]);
                return 2;
            }
        }
    }
    g_standIn.logging = false;
    g_answerHook = SetWindowsHookExA(WH_CBT, AnswerAtOnce, nullptr, GetCurrentThreadId());
    g_destroyedHook = SetWindowsHookExA(WH_CALLWNDPROCRET, NoteDestroyed, nullptr, GetCurrentThreadId());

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
    printf("%-26s %-40s %12s %12s %12s %7s %14s %14s\n", "mesh", "plug-in", "command ms", "dialog ms", "baseline ms",
           "ratio", "command ns/q", "baseline ns/q");
    for (const Size& size : kSizes) {
        std::string error;
        if (!ParseMeshText(size.mesh, &g_standIn.document, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        std::vector<Timing> timings(pluginCount);
        for (int r = 0; r < repeats; ++r) {
            for (int p = 0; p < pluginCount; ++p) {
                if (!TimeOnce(&plugins[p], &timings[p])) {
                    return 1;
                }
            }
        }
        for (int p = 0; p < pluginCount; ++p) {
            Timing& t = timings[p];
            double medianBeyond = Median(t.beyondBaseline);
            printf("%-26s %-40s %12.3f %12.3f %12.3f %7.3f %14.2f %14.2f\n", size.label, argv[2 + p], t.best * 1e3,
                   t.dialog * 1e3, t.bestBaseline * 1e3, t.best / t.bestBaseline, t.best * 1e9 / size.quads,
                   t.bestBaseline * 1e9 / size.quads);
            fprintf(stderr, "tsv\t%d\t%.0f\t%.6f\t%.6f\t%.6f\n", p, size.quads, t.best * 1e3, t.bestBaseline * 1e3,
                    medianBeyond * 1e3);
        }
        for (int p = 0; p < pluginCount; ++p) {
            const Timing& t = timings[p];
            printf(
                "%-26s %-40s medians: %.3f ms beyond the dialog and the baseline; %.3f ms before the window, "
                "%.3f destroying it, %.3f after\n",
                size.label, argv[2 + p], Median(t.beyondBaseline) * 1e3, Median(t.beforeWindow) * 1e3,
                Median(t.destruction) * 1e3, Median(t.afterDestruction) * 1e3);
            fprintf(stderr, "phases\t%d\t%.0f\t%.6f\t%.6f\t%.6f\n", p, size.quads, Median(t.beforeWindow) * 1e3,
                    Median(t.destruction) * 1e3, Median(t.afterDestruction) * 1e3);
        }
        fflush(stdout);
    }
    UnhookWindowsHookEx(g_destroyedHook);
    UnhookWindowsHookEx(g_answerHook);
    return 0;
}
