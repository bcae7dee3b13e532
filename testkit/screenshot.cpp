#include "testkit/screenshot.h"

#include <cstdio>

#include "testkit/paths.h"

namespace testkit {
namespace {

constexpr DWORD kScreenWaitMs = 30000;

}  // namespace

ScreenLock::ScreenLock() : mutex_(CreateMutexA(nullptr, FALSE, "testkit-screen-capture")) {
  if (mutex_ && WaitForSingleObject(mutex_, kScreenWaitMs) == WAIT_TIMEOUT) {
    CloseHandle(mutex_);  // go on without it rather than hang a test
    mutex_ = nullptr;
  }
}

ScreenLock::~ScreenLock() {
  if (!mutex_) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

namespace {

// Copies a screen rectangle into a top-down 32-bit DIB.
bool grab(const RECT& r, std::vector<DWORD>& bgra, int& w, int& h) {
  w = r.right - r.left;
  h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
    GdiFlush();
    if (ok) bgra.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + size_t(w) * h);
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

// The bench's display is wider than any program's windows ever reach: windows
// open at their template positions or centred on the screen, so the right-hand
// part of the screen stays empty. A window is captured there: moved into that
// zone (as a user may drag it), raised, repainted and read until two reads
// agree, then put back. One capture at a time (ScreenLock), so nothing else
// stands in the zone.
constexpr int kZoneLeft = 2600;
constexpr int kZoneTop = 16;

bool needs_paint(HWND hwnd) {
  if (GetUpdateRect(hwnd, nullptr, FALSE)) return true;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && needs_paint(c)) return true;
  }
  return false;
}

class WindowInZone {
 public:
  explicit WindowInZone(HWND hwnd) : top_(GetAncestor(hwnd, GA_ROOT)) {
    GetWindowRect(top_, &home_);
    // A window that is topmost of its own (a system-modal box) stays so.
    was_topmost_ = (GetWindowLongPtrA(top_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    SetWindowPos(top_, HWND_TOPMOST, kZoneLeft, kZoneTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~WindowInZone() {
    SetWindowPos(top_, was_topmost_ ? HWND_TOPMOST : HWND_NOTOPMOST, home_.left, home_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
  }
  WindowInZone(const WindowInZone&) = delete;
  WindowInZone& operator=(const WindowInZone&) = delete;

  // Where a rectangle of the window (screen coordinates at home) now stands.
  RECT moved(RECT r) const {
    RECT now{};
    GetWindowRect(top_, &now);
    OffsetRect(&r, now.left - home_.left, now.top - home_.top);
    return r;
  }

  // Has the window paint itself anew and waits until it has: the update regions
  // of the window and its controls are empty again.
  void repaint() const {
    RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    DWORD start = GetTickCount();
    while (needs_paint(top_) && GetTickCount() - start < 3000) Sleep(10);
    DWORD_PTR ignored;
    SendMessageTimeoutW(top_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    Sleep(150);  // the window's surface reaches the display asynchronously
  }

 private:
  HWND top_;
  RECT home_{};
  bool was_topmost_ = false;
};

// Reads a window's rectangle (screen coordinates) from the capture zone. The
// zone's empty look is read first: a read is taken once it differs from that
// (the window has reached the display there) and the next read agrees with it.
bool grab_window(HWND hwnd, std::vector<DWORD>& bgra, int& w, int& h) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return false;
  ScreenLock lock;
  RECT empty_at = r;
  OffsetRect(&empty_at, kZoneLeft - r.left, kZoneTop - r.top);
  std::vector<DWORD> empty;
  grab(empty_at, empty, w, h);
  WindowInZone zone(hwnd);
  RECT at = zone.moved(r);
  std::vector<DWORD> previous;
  for (int attempt = 0; attempt < 20; ++attempt) {
    zone.repaint();
    if (!grab(at, bgra, w, h)) return false;
    if (bgra != empty && bgra == previous) break;
    previous = bgra;
  }
  return true;
}

}  // namespace

Capture capture_window(HWND hwnd) {
  Capture c;
  std::vector<DWORD> bgra;
  if (!grab_window(hwnd, bgra, c.width, c.height)) return {};
  c.pixels.reserve(bgra.size());
  for (DWORD p : bgra) c.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return c;
}

std::string save_screenshot(HWND hwnd, const std::string& name) {
  std::vector<DWORD> bgra;
  int w = 0, h = 0;
  if (!grab_window(hwnd, bgra, w, h)) return {};
  // The screen leaves the fourth byte 0, which image tools read as fully transparent.
  for (DWORD& p : bgra) p |= 0xFF000000u;
  std::string path = artifact_dir() + "\\" + name + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = -h;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  ih.biCompression = BI_RGB;
  DWORD data = static_cast<DWORD>(bgra.size() * 4);
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + data;
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::fwrite(bgra.data(), 4, bgra.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace testkit
