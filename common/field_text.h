// A dialog field's text taken whole: a value longer than its slot is refused,
// never cut, for a cut name would name another file or project.
#pragma once
#include <windows.h>

#include <span>

// Copies the text of the dialog's control into out and gives true. When the
// text does not fit out with its terminator, shows an error box captioned
// "Problem with data entry" that names the field (field_name, such as
// "design file") and gives false, with out unchanged.
bool take_field_text(HWND dialog, int control, std::span<char> out, const char* field_name);
