// Number texts of the dialog's fields, always with the point as the decimal
// separator, whatever C runtime locale the host process has set.
#pragma once

// The dialog reads at most 63 characters of a field, plus the terminating zero.
enum { kFieldTextCapacity = 64 };

// atof's reading of a field: leading white space skipped, then the longest prefix
// that is a decimal number (sign, digits with an optional point, optional exponent);
// the rest is ignored, and a text without such a prefix reads as 0. Only the decimal
// form is a number here: hexadecimal and the words inf and nan read as 0 (or as their
// leading "0"). At most kFieldTextCapacity - 1 characters of the text are read.
double ConvertFieldText(const char* text);

// "%f" of the value: six decimals, no exponent, the point as separator. The buffer
// holds kFieldTextCapacity characters; the longest float text needs 47 of them.
void FormatCenterText(char* buffer, float value);
