// The stand-in host's session: its main window, one scripted run of the plug-in's
// command, and what it shows of the result.
#pragma once
#include <stdio.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "document.h"
#include "plugin_module.h"
#include "whole_file.h"  // ReadWholeFile for scripts and lists

// The host's visible top-level window, owner of the plug-in's dialog and message boxes.
HWND CreateHostWindow(const char* title);

// Calls MQModifyObject(menuIndex, doc) on the stand-in document while the driver plays
// the steps; the watchdog ends the process if the run takes longer than watchdogSeconds.
// With no steps the dialog waits for a person.
BOOL RunScriptedCommand(const PluginModule* plugin, const std::vector<DriverStep>& steps, DriverRecord* record,
                        unsigned watchdogSeconds, int menuIndex = 0);

// The selected corners of the current object before and after, decimal and bits.
void PrintSelectedCorners(FILE* out, const HostDocument& before, const HostDocument& after);
// Every corner of every face of the current object as bits, one face per line.
void PrintCornerBits(FILE* out, const HostDocument& document);
// The UV layout before (grey, dashed) and after (blue), selected corners marked, as
// SVG (tools/shared/uv_layout_svg.h).
bool WriteUvPicture(const char* path, const HostDocument& before, const HostDocument& after);
