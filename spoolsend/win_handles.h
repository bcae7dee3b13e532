// Owners for the Windows objects that spoolsend holds while it prints.
#pragma once
#include <windows.h>

#include <memory>

// Clean-up must not change the code of the call that failed before it, which
// the error box shows afterwards.
template <typename Release>
void keeping_last_error(Release&& release) {
  DWORD code = GetLastError();
  release();
  SetLastError(code);
}

struct PrinterCloser {
  void operator()(HANDLE printer) const { keeping_last_error([&] { ClosePrinter(printer); }); }
};
// An open spooler queue (OpenPrinterA).
using PrinterHandle = std::unique_ptr<void, PrinterCloser>;

struct DcDeleter {
  void operator()(HDC dc) const { keeping_last_error([&] { DeleteDC(dc); }); }
};
// A printer drawing context (CreateDCA).
using PrinterDc = std::unique_ptr<HDC__, DcDeleter>;

struct GdiObjectDeleter {
  void operator()(HFONT font) const { keeping_last_error([&] { DeleteObject(font); }); }
};
// A font made for the run (CreateFontIndirectA).
using FontHandle = std::unique_ptr<HFONT__, GdiObjectDeleter>;

struct HeapFreer {
  void operator()(void* block) const {
    keeping_last_error([&] { HeapFree(GetProcessHeap(), 0, block); });
  }
};
// One file's bytes (HeapAlloc).
using HeapBlock = std::unique_ptr<unsigned char, HeapFreer>;

// A file opened with OpenFile, closed when it goes.
class OpenedFile {
 public:
  OpenedFile() = default;
  explicit OpenedFile(HFILE file) : file_(file) {}
  ~OpenedFile() { close(); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool is_open() const { return file_ != HFILE_ERROR; }
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file_)); }
  void close() {
    if (!is_open()) return;
    keeping_last_error([&] { _lclose(file_); });
    file_ = HFILE_ERROR;
  }

 private:
  HFILE file_ = HFILE_ERROR;
};
