#include "standin_host.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "float_rounding.h"
#include "host_calls.h"

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHostWindow(const char* title) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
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
                        unsigned watchdogSeconds) {
    StartWatchdog(watchdogSeconds, "the plug-in's command");
    if (!steps.empty()) {
        StartDialogDriver(steps, g_standIn.mainWindow, record);
    }
    BOOL result = plugin->MQModifyObject(0, DocumentHandle());
    if (!steps.empty()) {
        StopDialogDriver();
    }
    StopWatchdog();
    return result;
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
    for (size_t f = 0; f < was->faces.size() && f < now->faces.size(); ++f) {
        for (size_t j = 0; j < was->faces[f].corners.size(); ++j) {
            if (!was->faces[f].selected[j]) {
                continue;
            }
            UvCoord a = was->faces[f].corners[j], b = now->faces[f].corners[j];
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
        fprintf(out, "face %u:", (unsigned)f);
        for (const UvCoord& corner : object->faces[f].corners) {
            fprintf(out, " %08x,%08x", FloatBits(corner.u), FloatBits(corner.v));
        }
        fprintf(out, "\n");
    }
}

static void WriteFaces(FILE* svg, const HostObject& object, const char* stroke, double fillOpacity, bool dashed) {
    for (const HostFace& face : object.faces) {
        if (face.corners.empty()) {
            continue;
        }
        fprintf(svg, "  <polygon points=\"");
        for (const UvCoord& c : face.corners) {
            fprintf(svg, "%.6g,%.6g ", c.u, c.v);
        }
        fprintf(svg, "\" fill=\"%s\" fill-opacity=\"%g\" stroke=\"%s\" stroke-width=\"0.006\"%s/>\n", stroke,
                fillOpacity, stroke, dashed ? " stroke-dasharray=\"0.02 0.015\"" : "");
        for (size_t j = 0; j < face.corners.size(); ++j) {
            if (face.selected[j]) {
                fprintf(svg, "  <circle cx=\"%.6g\" cy=\"%.6g\" r=\"0.014\" fill=\"%s\"/>\n", face.corners[j].u,
                        face.corners[j].v, stroke);
            }
        }
    }
}

bool WriteUvPicture(const char* path, const HostDocument& before, const HostDocument& after) {
    const HostObject* was = ShownObject(before);
    const HostObject* now = ShownObject(after);
    if (was == nullptr || now == nullptr) {
        return false;
    }
    float low[2] = {0, 0}, high[2] = {1, 1};  // always show the unit square
    for (const HostObject* object : {was, now}) {
        for (const HostFace& face : object->faces) {
            for (const UvCoord& c : face.corners) {
                if (isfinite(c.u) && isfinite(c.v)) {
                    low[0] = std::min(low[0], c.u), high[0] = std::max(high[0], c.u);
                    low[1] = std::min(low[1], c.v), high[1] = std::max(high[1], c.v);
                }
            }
        }
    }
    float margin = 0.08f * std::max(high[0] - low[0], high[1] - low[1]);
    FILE* svg = fopen(path, "w");
    if (svg == nullptr) {
        return false;
    }
    // u grows to the right and v downwards, as SVG's x and y do.
    fprintf(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"480\" viewBox=\"%g %g %g %g\">\n",
            low[0] - margin, low[1] - margin, high[0] - low[0] + 2 * margin, high[1] - low[1] + 2 * margin);
    fprintf(svg, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"white\"/>\n", low[0] - margin,
            low[1] - margin, high[0] - low[0] + 2 * margin, high[1] - low[1] + 2 * margin);
    fprintf(
        svg,
        "  <rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"none\" stroke=\"#bbbbbb\" stroke-width=\"0.004\"/>\n");
    WriteFaces(svg, *was, "#888888", 0.0, true);
    WriteFaces(svg, *now, "#1f5fbf", 0.12, false);
    fprintf(svg, "</svg>\n");
    return fclose(svg) == 0;
}
