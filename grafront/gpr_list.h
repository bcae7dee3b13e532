// The dialog's list of graphics project files: the default entry and every
// *.gpr file of the graphics project directory whose eight lines resolve.
#pragma once
#include <windows.h>

// Fills the list; a file named by PARAM_GPR_FILE is selected and its lines
// kept in the GprTable, else the default entry is in force and the slot is
// emptied.
void fill_gpr_list(HWND dialog);

// True when the list's entry is the default entry (by its text, wherever it
// sorts).
bool is_default_entry(HWND list, int index);

// Puts the default entry in force: selected, PARAM_GPR_FILE empty.
void select_default_entry(HWND dialog);

// The selection changed to another entry: reads that project's lines and
// opens the design-file picker in its design-file directory. A project whose
// directory or file can no longer be read brings its box and the default
// entry back.
void take_selected_project(HWND dialog);
