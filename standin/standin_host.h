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

// The answer to the dialog, as both stand-in programs take it on their command line:
// the steps (kDialogAnswerUsage) and how long one command may take.
struct DialogAnswer {
    std::string script;    // empty: a person answers
    unsigned timeout = 0;  // seconds; 0: a day for a person, a minute for a script
};
#define kDialogAnswerUsage "[--script FILE | --steps \"STEP; ...\"] [--timeout SECONDS]"

// Takes argv[*i], and the value after it, when it is an option of the answer (moving *i
// past the value): 1 when taken, 0 when argv[*i] is some other argument, -1 when its
// file cannot be read (said on stderr).
int TakeDialogAnswerOption(int argc, char** argv, int* i, DialogAnswer* answer);
// The answer's steps and the seconds one command may take; false when the script does
// not parse (said on stderr).
bool PrepareDialogAnswer(const DialogAnswer& answer, std::vector<DriverStep>* steps, unsigned* seconds);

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
