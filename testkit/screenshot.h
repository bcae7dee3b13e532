// Screen captures: pixels for checks, BMP files for a person to look at.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row by row from the top
};

// What the screen shows of a window (its whole rectangle, or one of its child
// windows'). Tests run side by side and their windows may stand on top of each
// other, so the window's top-level window is first raised and repainted; one
// capture at a time across all test processes.
Capture capture_window(HWND hwnd);
// Saves what the window shows on the screen as <artifact dir>\<name>.bmp and
// returns the file's path (empty on failure).
std::string save_screenshot(HWND hwnd, const std::string& name);

}  // namespace testkit
