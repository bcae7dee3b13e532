// The font dialog that spoolsend shows for "-f", driven as a user would.
#pragma once
#include <windows.h>

#include <string>

namespace spoolsend_test {

// The process's font dialog, or nullptr when none came.
HWND wait_font_dialog(DWORD pid, DWORD timeout_ms = 20000);

// Picks the face and the size (as the size list shows it, such as "11") the
// way a user clicks them; false when the dialog does not offer them.
bool pick_font(HWND dialog, const std::string& face, const std::string& size);

}  // namespace spoolsend_test
