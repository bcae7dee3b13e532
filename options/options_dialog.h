// options' dialog: the workstation's five paths and its language.
#pragma once
#include <windows.h>

INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
