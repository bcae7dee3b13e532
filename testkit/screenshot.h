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

// Holds the screen: while it is held, no other test process captures a window
// (captures of the holder's own thread still go ahead). A test whose program
// shows system-modal boxes holds it while one may be up: such a box stands above
// every other test's windows.
class ScreenLock {
 public:
  ScreenLock();
  ~ScreenLock();
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;

 private:
  HANDLE mutex_;
};

// What the screen shows of a window (its whole rectangle, or one of its child
// windows'). Tests run side by side and their windows may stand on top of each
// other, so the window is read in a part of the screen kept free for captures.
Capture capture_window(HWND hwnd);
// Saves what the window shows on the screen as <artifact dir>\<name>.bmp and
// returns the file's path (empty on failure).
std::string save_screenshot(HWND hwnd, const std::string& name);

}  // namespace testkit
