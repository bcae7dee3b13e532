// The program around the forms: its start-up form, its end, message boxes over
// the form on show, and the program-wide help file that F1 opens.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace forms {

class Form;

// Shows the start-up form and ends the program once that form is hidden or
// discarded (closed from its frame).
[[noreturn]] void run(Form& startup);

// Ends the program at once, with every form, loaded and hidden ones included.
// No Form_Unload runs and nothing after the call does.
[[noreturn]] void End();
// The same, with this exit code (End() ends with 0).
[[noreturn]] void End(int exit_code);

// A message box over the form on show (task-modal when none is); style as
// MessageBox takes it. Returns the button pressed (IDOK, IDCANCEL, ...).
int MsgBox(std::string_view text, UINT style, std::string_view title);

// The help file that F1 opens on any form; empty (the start) means none.
void set_help_file(std::string_view name);
const std::string& help_file();

}  // namespace forms
