#include "dialog_driver.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "param_dialog_ids.h"

// A step runs when the modal loop finds its queue empty, so that the dialog has handled
// all it was sent before the next step: at once when the loop tells the owner that it
// goes idle (WM_ENTERIDLE), else at the next timer tick. The tick is the shortest
// Windows gives (USER_TIMER_MINIMUM), and it alone counts a step's wait for a window,
// which gives up after six seconds. A corpus run is thousands of steps: at one a tick,
// ten milliseconds of each would be spent waiting.
enum { kTickMilliseconds = 10, kStepWaitTicks = 6000 / kTickMilliseconds };
// Posted to the host window after a step run from idle: the loop handles it, finds its
// queue empty again and goes idle again, for the next step.
enum { kDriverNextStep = WM_APP + 0x7d1 };

struct DriverState {
    std::vector<DriverStep> steps;
    size_t next;
    int waitedTicks;
    HWND hostWindow;
    DriverRecord* record;
    UINT_PTR timer;
    bool finished;
};

static DriverState g_driver;

std::string EscapeBytes(const char* bytes) {
    std::string out;
    for (const unsigned char* p = (const unsigned char*)bytes; *p != 0; ++p) {
        if (*p >= 0x20 && *p < 0x7f && *p != '\\' && *p != '"') {
            out += (char)*p;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", *p);
            out += hex;
        }
    }
    return out;
}

static bool Unescape(const std::string& quoted, std::string* text) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return false;
    }
    text->clear();
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 4 < quoted.size() && quoted[i + 1] == 'x') {
            *text += (char)strtoul(quoted.substr(i + 2, 2).c_str(), nullptr, 16);
            i += 3;
        } else {
            *text += quoted[i];
        }
    }
    return true;
}

// What follows a step's verb.
enum StepArgument {
    kNoArgument,      // anything after the verb is ignored
    kControl,         // a control, by name or identifier
    kControlAndText,  // a control and a text, quoted (with \xHH escapes) or bare
    kKeyName,         // enter, escape or tab
    kPath,            // the rest of the line
};

struct DriverVerb {
    const char* verb;
    DriverAction action;
    StepArgument argument;
};

static const DriverVerb kDriverVerbs[] = {
    {"type", kDriveType, kControlAndText},
    {"set", kDriveType, kControlAndText},
    {"clear", kDriveClear, kControl},
    {"click", kDriveClick, kControl},
    {"key", kDriveKey, kKeyName},
    {"close", kDriveClose, kNoArgument},
    {"read", kDriveRead, kControl},
    {"focus", kDriveFocus, kNoArgument},
    {"selection", kDriveSelection, kControl},
    {"caption", kDriveCaption, kNoArgument},
    {"messagebox", kDriveMessageBox, kNoArgument},
    {"expect-open", kDriveExpectOpen, kNoArgument},
    {"screenshot", kDriveScreenshot, kPath},
};

// The dialog's controls by name: a short name, then the identifier's own name. Names
// are read without regard to case, with '_' and '-' alike; numbers work too.
struct ControlName {
    const char* name;
    const char* identifierName;
    int id;
};

static const ControlName kControlNames[] = {
    {"center-u", "IDC_CENTER_U", IDC_CENTER_U},
    {"center-v", "IDC_CENTER_V", IDC_CENTER_V},
    {"move-u", "IDC_MOVE_U", IDC_MOVE_U},
    {"move-v", "IDC_MOVE_V", IDC_MOVE_V},
    {"scale-u", "IDC_SCALE_U", IDC_SCALE_U},
    {"scale-v", "IDC_SCALE_V", IDC_SCALE_V},
    {"angle", "IDC_ROTATE", IDC_ROTATE},
    {"selection-center", "IDC_SELECTION_CENTER", IDC_SELECTION_CENTER},
    {"ok", "IDOK", IDOK},
    {"cancel", "IDCANCEL", IDCANCEL},
};

static std::string NameKey(const std::string& name) {
    std::string key;
    for (char c : name) {
        key += c == '_' ? '-' : (char)tolower((unsigned char)c);
    }
    return key;
}

static std::string ControlNamesList(void) {
    std::string list;
    for (const ControlName& control : kControlNames) {
        list += (list.empty() ? "" : ", ") + std::string(control.name) + " (" + control.identifierName + ", " +
                std::to_string(control.id) + ")";
    }
    return list;
}

static std::string VerbsList(void) {
    std::string list;
    for (const DriverVerb& entry : kDriverVerbs) {
        list += (list.empty() ? "" : ", ") + std::string(entry.verb);
    }
    return list;
}

// A control by name or by its number (decimal, as the observations write it).
static bool ReadControl(const std::string& word, int* id) {
    if (!word.empty() && word.find_first_not_of("-0123456789") == std::string::npos) {
        *id = atoi(word.c_str());
        return true;
    }
    for (const ControlName& control : kControlNames) {
        if (NameKey(word) == NameKey(control.name) || NameKey(word) == NameKey(control.identifierName)) {
            *id = control.id;
            return true;
        }
    }
    return false;
}

struct KeyName {
    const char* name;
    int key;
};

static const KeyName kKeyNames[] = {{"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}};

// One step from its verb and the rest of its line; an empty text, or why they do not fit.
static std::string ReadStep(const std::string& verb, const std::string& rest, DriverStep* step) {
    const DriverVerb* found = nullptr;
    for (const DriverVerb& entry : kDriverVerbs) {
        if (verb == entry.verb) {
            found = &entry;
        }
    }
    if (found == nullptr) {
        return "no verb '" + verb + "'; the verbs are " + VerbsList() + "; the controls are " + ControlNamesList();
    }
    *step = DriverStep{found->action, 0, ""};
    std::string word = rest.substr(0, rest.find(' '));
    switch (found->argument) {
    case kNoArgument:
        return "";
    case kControl:
    case kControlAndText: {
        if (!ReadControl(word, &step->control)) {
            return "no control '" + word + "'; the controls are " + ControlNamesList();
        }
        if (found->argument == kControl) {
            return "";
        }
        size_t space = rest.find(' ');
        std::string text = space == std::string::npos ? "" : rest.substr(space + 1);
        if (text.empty() || text[0] != '"') {
            step->text = text;  // a bare text, as it stands
            return text.empty() ? "no text to type" : "";
        }
        return Unescape(text, &step->text) ? "" : "a text that opens a quote must close it";
    }
    case kKeyName:
        for (const KeyName& key : kKeyNames) {
            if (rest == key.name) {
                step->control = key.key;
            }
        }
        return step->control != 0 ? "" : "no key '" + rest + "'; the keys are enter, escape, tab";
    case kPath:
        step->text = rest;
        return "";
    }
    return "cannot read it";
}

bool ParseDriverScript(const char* script, std::vector<DriverStep>* steps, std::string* error) {
    steps->clear();
    std::string all(script);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find_first_of(";\n", start);
        size_t first = all.find_first_not_of(" \t\r", start);
        // A comment runs to the end of its line; a ';' inside quotes belongs to the text.
        size_t quote = all.find('"', start);
        if (first != std::string::npos && all[first] == '#') {
            end = all.find('\n', first);
        } else if (quote != std::string::npos && quote < end) {
            size_t closing = all.find('"', quote + 1);
            end = closing == std::string::npos ? std::string::npos : all.find_first_of(";\n", closing);
        }
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? all.size() + 1 : end + 1;
        size_t from = line.find_first_not_of(" \t\r");
        if (from == std::string::npos || line[from] == '#') {
            continue;
        }
        line = line.substr(from, line.find_last_not_of(" \t\r") - from + 1);
        std::string verb = line.substr(0, line.find(' '));
        std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
        DriverStep step;
        std::string why = ReadStep(verb, rest, &step);
        if (!why.empty()) {
            *error = "cannot read step '" + line + "': " + why;
            return false;
        }
        steps->push_back(step);
    }
    return true;
}

// The plug-in's modal windows on this thread: the parameter dialog is the dialog-class
// window that has the center u field; a message box is one that has the box's text.
struct ModalWindows {
    HWND dialog;
    HWND messageBox;
};

static BOOL CALLBACK CollectModal(HWND window, LPARAM param) {
    ModalWindows* found = (ModalWindows*)param;
    char className[32];
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (GetDlgItem(window, IDC_CENTER_U) != nullptr) {
        found->dialog = window;
    } else if (GetDlgItem(window, 0xFFFF) != nullptr) {
        found->messageBox = window;
    }
    return TRUE;
}

static ModalWindows FindModalWindows(void) {
    ModalWindows found = {nullptr, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), CollectModal, (LPARAM)&found);
    return found;
}

static void Observe(const std::string& line) {
    g_driver.record->observations.push_back(line);
}

static std::string WindowTextBytes(HWND window) {
    char text[1024];
    text[0] = '\0';
    GetWindowTextA(window, text, sizeof text);
    return EscapeBytes(text);
}

struct BoxParts {
    HWND icon;
    int buttons;  // bit per command identifier IDOK..IDNO
};

static BOOL CALLBACK CollectBoxParts(HWND child, LPARAM param) {
    BoxParts* parts = (BoxParts*)param;
    char className[32];
    GetClassNameA(child, className, sizeof className);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    int id = GetDlgCtrlID(child);
    if (_stricmp(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
        parts->icon = child;
    } else if (_stricmp(className, "Button") == 0 && IsWindowVisible(child) && id >= IDOK && id <= IDNO) {
        parts->buttons |= 1 << id;
    }
    return TRUE;
}

// The message box's style as its window shows it: the buttons it has and its icon.
static unsigned MessageBoxStyleSeen(HWND box) {
    BoxParts parts = {nullptr, 0};
    EnumChildWindows(box, CollectBoxParts, (LPARAM)&parts);
    unsigned style = 0xFFFF;  // no button set this box's buttons match
    struct ButtonSet {
        int buttons;
        unsigned style;
    };
    const ButtonSet kSets[] = {
        {1 << IDOK, MB_OK},
        {(1 << IDOK) | (1 << IDCANCEL), MB_OKCANCEL},
        {(1 << IDYES) | (1 << IDNO), MB_YESNO},
        {(1 << IDYES) | (1 << IDNO) | (1 << IDCANCEL), MB_YESNOCANCEL},
        {(1 << IDRETRY) | (1 << IDCANCEL), MB_RETRYCANCEL},
        {(1 << IDABORT) | (1 << IDRETRY) | (1 << IDIGNORE), MB_ABORTRETRYIGNORE},
    };
    for (const ButtonSet& set : kSets) {
        if (set.buttons == parts.buttons) {
            style = set.style;
        }
    }
    if (parts.icon != nullptr) {
        HICON shown = (HICON)SendMessageA(parts.icon, STM_GETICON, 0, 0);
        struct IconKind {
            LPCSTR icon;
            unsigned style;
        };
        const IconKind kIcons[] = {{IDI_HAND, MB_ICONHAND},
                                   {IDI_QUESTION, MB_ICONQUESTION},
                                   {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                                   {IDI_ASTERISK, MB_ICONASTERISK}};
        for (const IconKind& kind : kIcons) {
            if (shown == LoadIconA(nullptr, kind.icon)) {
                style |= kind.style;
            }
        }
    }
    return style;
}

static void ObserveMessageBox(HWND box) {
    HWND owner = GetWindow(box, GW_OWNER);
    char line[2048];
    snprintf(line, sizeof line, "messagebox owner=%s owner-enabled=%s style=%#x caption=\"%s\" text=\"%s\"",
             owner == g_driver.hostWindow ? "main"
             : owner == nullptr           ? "none"
                                          : "other",
             IsWindowEnabled(g_driver.hostWindow) ? "yes" : "no", MessageBoxStyleSeen(box),
             WindowTextBytes(box).c_str(), WindowTextBytes(GetDlgItem(box, 0xFFFF)).c_str());
    Observe(line);
}

static void PressKey(HWND target, WPARAM key) {
    // The modal loop's dialog manager sees these as the user's key strokes.
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

static void CloseEverything(const ModalWindows& windows) {
    if (windows.messageBox != nullptr) {
        PostMessageA(windows.messageBox, WM_COMMAND, IDOK, 0);
    }
    if (windows.dialog != nullptr) {
        PostMessageA(windows.dialog, WM_CLOSE, 0, 0);
    }
}

static void Fail(const std::string& why) {
    if (g_driver.record->failure.empty()) {
        g_driver.record->failure = why;
    }
    g_driver.finished = true;
}

// Carries out one step against the windows found; false when it must wait for them.
static bool RunStep(const DriverStep& step, const ModalWindows& windows) {
    HWND dialog = windows.dialog;
    if (step.action == kDriveMessageBox) {
        if (windows.messageBox == nullptr) {
            return false;
        }
        ObserveMessageBox(windows.messageBox);
        SendMessageA(GetDlgItem(windows.messageBox, IDOK), BM_CLICK, 0, 0);
        return true;
    }
    if (step.action == kDriveExpectOpen) {
        Observe(dialog != nullptr ? "dialog open" : "dialog closed");
        return true;
    }
    if (dialog == nullptr || windows.messageBox != nullptr) {
        return false;
    }
    HWND control = GetDlgItem(dialog, step.control);
    char line[1200];
    switch (step.action) {
    case kDriveType:
        SendMessageA(control, EM_SETSEL, 0, -1);
        SendMessageA(control, EM_REPLACESEL, TRUE, (LPARAM)step.text.c_str());
        break;
    case kDriveClear:
        SendMessageA(control, EM_SETSEL, 0, -1);
        SendMessageA(control, WM_CLEAR, 0, 0);
        break;
    case kDriveClick:
        SendMessageA(control, BM_CLICK, 0, 0);
        break;
    case kDriveKey:
        PressKey(GetFocus() != nullptr ? GetFocus() : dialog, (WPARAM)step.control);
        break;
    case kDriveClose:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case kDriveRead:
        snprintf(line, sizeof line, "text %d \"%s\"", step.control, WindowTextBytes(control).c_str());
        Observe(line);
        break;
    case kDriveFocus:
        snprintf(line, sizeof line, "focus %d", GetFocus() ? GetDlgCtrlID(GetFocus()) : 0);
        Observe(line);
        break;
    case kDriveSelection: {
        DWORD first = 0, end = 0;
        SendMessageA(control, EM_GETSEL, (WPARAM)&first, (LPARAM)&end);
        snprintf(line, sizeof line, "selection %d %lu-%lu", step.control, first, end);
        Observe(line);
        break;
    }
    case kDriveCaption:
        snprintf(line, sizeof line, "caption \"%s\"", WindowTextBytes(dialog).c_str());
        Observe(line);
        break;
    case kDriveScreenshot:
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        if (!SaveWindowPicture(dialog, step.text.c_str())) {
            Fail("cannot save " + step.text);
        }
        break;
    default:
        break;
    }
    return true;
}

// One step if it can run now; false when it waits for a window or the script is over.
static bool DriverAdvance(bool tick) {
    ModalWindows windows = FindModalWindows();
    if (g_driver.finished) {
        CloseEverything(windows);  // never leave the host stuck in a modal loop
        return false;
    }
    if (g_driver.next >= g_driver.steps.size()) {
        g_driver.finished = true;
        if (windows.dialog != nullptr || windows.messageBox != nullptr) {
            Observe(windows.dialog != nullptr ? "script ended with the dialog open"
                                              : "script ended with a message box open");
            CloseEverything(windows);
        }
        return false;
    }
    const DriverStep& step = g_driver.steps[g_driver.next];
    if (RunStep(step, windows)) {
        g_driver.next += 1;
        g_driver.waitedTicks = 0;
        return true;
    }
    if (tick && ++g_driver.waitedTicks > kStepWaitTicks) {
        char why[160];
        snprintf(why, sizeof why, "step %u: the window it needs never appeared", (unsigned)g_driver.next + 1);
        Observe(why);
        Fail(why);
        CloseEverything(windows);
    }
    return false;
}

static void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD) {
    DriverAdvance(true);
}

void DriverIdle(void) {
    if (g_driver.timer != 0 && DriverAdvance(false)) {
        PostMessageA(g_driver.hostWindow, kDriverNextStep, 0, 0);
    }
}

void StartDialogDriver(const std::vector<DriverStep>& steps, HWND hostWindow, DriverRecord* record) {
    g_driver.steps = steps;
    g_driver.next = 0;
    g_driver.waitedTicks = 0;
    g_driver.hostWindow = hostWindow;
    g_driver.record = record;
    g_driver.finished = false;
    g_driver.timer = SetTimer(nullptr, 0, kTickMilliseconds, DriverTick);
}

void StopDialogDriver(void) {
    KillTimer(nullptr, g_driver.timer);
    g_driver.timer = 0;
    if (!g_driver.finished && g_driver.next < g_driver.steps.size()) {
        char why[160];
        snprintf(why, sizeof why, "the command returned before step %u", (unsigned)g_driver.next + 1);
        Observe(why);
    }
    // Drop a stale tick or call for the next step that may still wait in the queue.
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) ||
           PeekMessageA(&message, g_driver.hostWindow, kDriverNextStep, kDriverNextStep, PM_REMOVE)) {
    }
}

struct Watch {
    HANDLE stop;
    unsigned seconds;
    char what[256];
};

static HANDLE g_watchdogStop;

static DWORD WINAPI WatchdogThread(LPVOID param) {
    Watch* watch = (Watch*)param;
    if (WaitForSingleObject(watch->stop, watch->seconds * 1000) == WAIT_TIMEOUT) {
        fprintf(stderr, "watchdog: %s did not finish within %u s\n", watch->what, watch->seconds);
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 124);
    }
    CloseHandle(watch->stop);
    delete watch;
    return 0;
}

void StartWatchdog(unsigned seconds, const char* what) {
    Watch* watch = new Watch;
    watch->stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    watch->seconds = seconds;
    snprintf(watch->what, sizeof watch->what, "%s", what);
    g_watchdogStop = watch->stop;
    CloseHandle(CreateThread(nullptr, 0, WatchdogThread, watch, 0, nullptr));
}

void StopWatchdog(void) {
    SetEvent(g_watchdogStop);
}
