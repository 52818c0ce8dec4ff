// The parameter dialog: default texts on opening, the selection center on request,
// the seven fields into g_transformParams on OK. One short case per message.
#include "param_dialog.h"

#include <math.h>

#include "exact_arithmetic.h"
#include "float_rounding.h"
#include "number_text.h"
#include "param_dialog_ids.h"
#include "process_records.h"
#include "settled_value.h"

// The seven number fields in the order OK reads them, each with its member.
struct NumberField {
    int id;
    float TransformParams::*member;
    const char* defaultText;
};

static const NumberField kNumberFields[] = {
    {IDC_CENTER_U, &TransformParams::centerU, "0.00"}, {IDC_CENTER_V, &TransformParams::centerV, "0.00"},
    {IDC_MOVE_U, &TransformParams::moveU, "0.00"},     {IDC_MOVE_V, &TransformParams::moveV, "0.00"},
    {IDC_SCALE_U, &TransformParams::scaleU, "1.00"},   {IDC_SCALE_V, &TransformParams::scaleV, "1.00"},
    {IDC_ROTATE, &TransformParams::angle, "0"},
};

static void SetDefaultTexts(HWND dialog) {
    for (const NumberField& field : kNumberFields) {
        SetDlgItemTextA(dialog, field.id, field.defaultText);
    }
}

// Puts the keyboard focus on a field and selects its text, so the user sees which
// field was refused.
static void PointAtField(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)field, TRUE);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

// Reads the seven fields in order. An empty field refuses OK silently and leaves the
// dialog as it is; a number too large for a float (an infinity would turn every
// selected corner into garbage) refuses it too, and that field is pointed at. Only a
// complete OK stores anything.
static void AcceptFields(HWND dialog) {
    TransformParams typed = {};
    FloatingPointControl hostControl;
    for (const NumberField& field : kNumberFields) {
        char text[kFieldTextCapacity];
        if (GetDlgItemTextA(dialog, field.id, text, kFieldTextCapacity) == 0) {
            return;  // empty: the dialog stays open as it is
        }
        EnterExactArithmetic(&hostControl);
        float value = SettledFloat(RoundToFloat(ConvertFieldText(text)));
        LeaveExactArithmetic(&hostControl);
        if (!isfinite(value)) {
            PointAtField(dialog, field.id);
            return;
        }
        typed.*field.member = value;
    }
    g_transformParams = typed;
    EndDialog(dialog, IDOK);
}

static void ShowSelectionCenter(HWND dialog) {
    char uText[kFieldTextCapacity];
    char vText[kFieldTextCapacity];
    FormatCenterText(uText, g_selectionCenter.u);
    FormatCenterText(vText, g_selectionCenter.v);
    SetDlgItemTextA(dialog, IDC_CENTER_U, uText);
    SetDlgItemTextA(dialog, IDC_CENTER_V, vText);
}

INT_PTR CALLBACK ParamDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDefaultTexts(dialog);
        return TRUE;  // the dialog manager focuses the first tab stop: OK
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            AcceptFields(dialog);
            return FALSE;
        case IDCANCEL:  // also the Escape key
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return FALSE;
        case IDC_SELECTION_CENTER:
            ShowSelectionCenter(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:  // the close box, Alt+F4, the system menu, and Cancel
        EndDialog(dialog, 0);
        return FALSE;
    }
    return FALSE;
}

INT_PTR RunParamDialog(HWND owner) {
    return DialogBoxParamA(g_moduleHandle, MAKEINTRESOURCEA(IDD_PARAMS), owner, ParamDialogProc, 0);
}
