// The dialog VAULTFRONT: the project whose database is to be archived or
// retrieved.
#pragma once
#include <windows.h>

INT_PTR CALLBACK vault_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
