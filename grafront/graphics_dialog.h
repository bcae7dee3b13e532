// grafront's dialog: the task, the design file and a graphics project.
#pragma once
#include <windows.h>

INT_PTR CALLBACK graphics_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
