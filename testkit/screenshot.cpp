#include "testkit/screenshot.h"

#include <cstdio>
#include <optional>

#include "testkit/paths.h"

namespace testkit {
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

struct OtherWindows {
  HWND self;
  std::vector<RECT> rects;
};

BOOL CALLBACK collect_other(HWND hwnd, LPARAM lp) {
  auto* others = reinterpret_cast<OtherWindows*>(lp);
  RECT r{};
  if (hwnd != others->self && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r) &&
      r.right > r.left && r.bottom > r.top) {
    others->rects.push_back(r);
  }
  return TRUE;
}

bool overlaps(const RECT& a, const std::vector<RECT>& others) {
  RECT common;
  for (const RECT& b : others) {
    if (IntersectRect(&common, &a, &b)) return true;
  }
  return false;
}

// A place for the window where no other window of any program stands, looked
// for from the screen's bottom right corner, where programs put nothing.
std::optional<POINT> clear_place(HWND top, const RECT& now) {
  OtherWindows others{top, {}};
  EnumWindows(collect_other, reinterpret_cast<LPARAM>(&others));
  if (!overlaps(now, others.rects)) return std::nullopt;  // already clear
  int w = now.right - now.left, h = now.bottom - now.top;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  for (int y = sh - h; y >= 0; y -= 32) {
    for (int x = sw - w; x >= 0; x -= 32) {
      RECT spot{x, y, x + w, y + h};
      if (!overlaps(spot, others.rects)) return POINT{x, y};
    }
  }
  return std::nullopt;
}

// Holds the machine-wide capture lock and has the window shown whole for the
// capture: moved, while the capture lasts, to where no other window stands (the
// windows of tests running side by side open at the same places, and a window
// that the display maps just then lands above ours whatever our order says),
// and raised.
class RaisedWindow {
 public:
  explicit RaisedWindow(HWND hwnd) : lock_(CreateMutexA(nullptr, FALSE, "testkit-screen-capture")) {
    if (lock_) WaitForSingleObject(lock_, 30000);
    top_ = GetAncestor(hwnd, GA_ROOT);
    if (GetWindowRect(top_, &home_)) {
      if (auto place = clear_place(top_, home_)) {
        moved_ = SetWindowPos(top_, nullptr, place->x, place->y, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
      }
    }
  }
  ~RaisedWindow() {
    SetWindowPos(top_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (moved_) {
      SetWindowPos(top_, nullptr, home_.left, home_.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (lock_) {
      ReleaseMutex(lock_);
      CloseHandle(lock_);
    }
  }
  RaisedWindow(const RaisedWindow&) = delete;
  RaisedWindow& operator=(const RaisedWindow&) = delete;

  // Puts the window above all others and has it repainted. Taken down first, so
  // that the move really changes the order and the display is restacked.
  void raise() {
    SetWindowPos(top_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(top_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                             RDW_UPDATENOW);
    DWORD_PTR ignored;
    SendMessageTimeoutW(top_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    Sleep(120);  // the window's surface reaches the display asynchronously
  }

 private:
  HANDLE lock_;
  HWND top_ = nullptr;
  RECT home_{};
  bool moved_ = false;
};

// Grabs what the window shows, with the window placed and raised. A window that
// has just appeared or moved may not be painted yet: so the screen is read again
// until two reads agree.
bool grab_raised(HWND hwnd, std::vector<DWORD>& bgra, int& w, int& h) {
  RaisedWindow raised(hwnd);
  std::vector<DWORD> previous;
  for (int attempt = 0; attempt < 6; ++attempt) {
    raised.raise();
    RECT r{};
    if (!GetWindowRect(hwnd, &r) || !grab(r, bgra, w, h)) return false;
    if (attempt > 0 && bgra == previous) break;
    previous = bgra;
  }
  return true;
}

}  // namespace

Capture capture_window(HWND hwnd) {
  Capture c;
  std::vector<DWORD> bgra;
  if (!grab_raised(hwnd, bgra, c.width, c.height)) return {};
  c.pixels.reserve(bgra.size());
  for (DWORD p : bgra) c.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return c;
}

std::string save_screenshot(HWND hwnd, const std::string& name) {
  std::vector<DWORD> bgra;
  int w = 0, h = 0;
  if (!grab_raised(hwnd, bgra, w, h)) return {};
  // The fourth byte is unused in a BI_RGB bitmap, but viewers take it for alpha
  // once any pixel has it set (an icon drawn with alpha leaves it so).
  for (DWORD& p : bgra) p &= 0x00FFFFFF;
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
