#include "queue_setup.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <string_view>

namespace printqueue {
namespace {

constexpr const char* kPpdFileName = "qarn-test-generic.ppd";

struct LibraryFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Library = std::unique_ptr<HINSTANCE__, LibraryFreer>;

struct PrinterCloser {
  void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
using Printer = std::unique_ptr<void, PrinterCloser>;

struct FileCloser {
  void operator()(HANDLE file) const { CloseHandle(file); }
};
using File = std::unique_ptr<void, FileCloser>;

std::string failed(std::string_view call) {
  return std::string(call) + " failed: " + std::to_string(GetLastError());
}

bool write_whole(const std::string& path, std::string_view bytes) {
  HANDLE raw = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return false;
  File file(raw);
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) &&
         written == bytes.size();
}

// The generic PPD file is resource PPDFILE 1 of winspool.drv; the driver
// installation copies it from the printer driver directory.
bool write_generic_ppd(const std::string& path) {
  Library spool(LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!spool) return false;
  HRSRC res = FindResourceA(spool.get(), MAKEINTRESOURCEA(1), "PPDFILE");
  if (!res) return false;
  DWORD size = SizeofResource(spool.get(), res);
  HGLOBAL loaded = LoadResource(spool.get(), res);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes && size &&
         write_whole(path, std::string_view(static_cast<const char*>(bytes), size));
}

}  // namespace

Failure install_driver() {
  char dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir,
                                  &needed)) {
    return failed("GetPrinterDriverDirectoryA");
  }
  std::string ppd = std::string(dir) + "\\" + kPpdFileName;
  if (!write_generic_ppd(ppd)) return "cannot write the generic PPD to " + ppd;
  DRIVER_INFO_3A info{};
  info.cVersion = 3;
  info.pName = const_cast<char*>(kDriverName);
  info.pDriverPath = const_cast<char*>("wineps.drv");
  info.pDataFile = ppd.data();
  info.pConfigFile = const_cast<char*>("wineps.drv");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES)) {
    return failed("AddPrinterDriverExA");
  }
  return std::nullopt;
}

Failure add_printer(const std::string& name, const std::string& port) {
  delete_printer(name);
  if (Failure failure = install_driver()) return failure;
  std::string printer_name = name;
  std::string port_name = port;
  PRINTER_INFO_2A info{};
  info.pPrinterName = printer_name.data();
  info.pPortName = port_name.data();
  info.pDriverName = const_cast<char*>(kDriverName);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  Printer printer(AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  if (!printer) return failed("AddPrinterA(" + name + ")");
  return std::nullopt;
}

bool delete_printer(const std::string& name) {
  PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE raw = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &raw, &access)) return false;
  Printer printer(raw);
  return DeletePrinter(printer.get()) != FALSE;
}

std::optional<std::string> unix_path(const std::string& windows_path) {
  if (windows_path.size() < 3 || (windows_path[0] != 'Z' && windows_path[0] != 'z') ||
      windows_path[1] != ':') {
    return std::nullopt;
  }
  std::string out = windows_path.substr(2);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string job_files_port(const std::string& unix_dir) {
  // The directory in single quotes, each quote of its own written '\''.
  std::string quoted = "'";
  for (char c : unix_dir) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  // The command substitution runs before the redirection makes the new file,
  // so the jobs are numbered 0, 1, 2, ...
  return "|cd " + quoted + " && cat > job$(ls | wc -l).prn";
}

}  // namespace printqueue
