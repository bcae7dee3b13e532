// The system's explorer-style Open dialog that the file picker shows, driven
// as an operator would: its file types and its name field.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace grafront_test {

// The Open dialog of the process, once shown.
HWND wait_open_dialog(DWORD pid);
std::vector<std::string> open_dialog_types(HWND open);
// Types the name into the name field and presses Open.
bool open_named(HWND open, const std::string& name);

}  // namespace grafront_test
