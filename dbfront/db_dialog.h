// The dialog DBFRONT: the project and the task for the database application.
#pragma once
#include <windows.h>

INT_PTR CALLBACK db_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
