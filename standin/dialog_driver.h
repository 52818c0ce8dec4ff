// A scripted user for the plug-in's windows, going through the real window system:
// it types into fields, presses buttons and keys, closes the dialog with its close box,
// reads texts and the focus, and reads and dismisses message boxes. It runs on the
// host's user-interface thread when the dialog's and the message boxes' own modal loops
// find their queues empty: from a thread timer, which they dispatch only when no posted
// message is waiting, and from the WM_ENTERIDLE they send the host window when they go
// idle. So each step sees the effect of the one before.
//
// Script: one step per line (or separated by ';'); the steps are listed in
// docs/standin-host.md ("Driving the dialog") and read by the verb table in
// dialog_driver.cpp.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

enum DriverAction {
    kDriveType,
    kDriveClear,
    kDriveClick,
    kDriveKey,
    kDriveClose,
    kDriveRead,
    kDriveFocus,
    kDriveSelection,
    kDriveCaption,
    kDriveMessageBox,
    kDriveExpectOpen,
    kDriveScreenshot,
};

struct DriverStep {
    DriverAction action;
    int control;       // control identifier, or the virtual key for kDriveKey
    std::string text;  // typed text, or the screenshot path
};

// What the user saw, one line per observation, e.g.
//   text 1011 "0.500000"
//   focus 1
//   selection 1015 0-4
//   caption "Tilvane"
//   messagebox owner=main owner-enabled=no style=0x30 caption="Tilvane" text="No select"
//   dialog open
// Bytes outside printable ASCII are written as \xHH, so texts compare exactly.
struct DriverRecord {
    std::vector<std::string> observations;
    std::string failure;  // empty unless a step could not be carried out
};

bool ParseDriverScript(const char* script, std::vector<DriverStep>* steps, std::string* error);

// Starts the steps on the calling (user-interface) thread; they run while the plug-in's
// modal windows run. Call StopDialogDriver after the plug-in has returned: it closes
// whatever the script left open and reports a script that did not finish.
void StartDialogDriver(const std::vector<DriverStep>& steps, HWND hostWindow, DriverRecord* record);
void StopDialogDriver(void);
// The host window's WM_ENTERIDLE from a dialog's modal loop: runs the next step now.
void DriverIdle(void);

// A bytes-exact rendering of a text for observations and test expectations.
std::string EscapeBytes(const char* bytes);

// Ends the whole process with code 124 if `seconds` pass before StopWatchdog: no
// scenario can hang a test run.
void StartWatchdog(unsigned seconds, const char* what);
void StopWatchdog(void);

// Writes the window's pixels, as shown on screen, to a PNG file.
bool SaveWindowPicture(HWND window, const char* path);
