/*
 * Sets up a printer on Wine's PostScript driver whose port is a shell command, and reads back what
 * that command stored. The constructor makes the directory, drops a printer of the same name,
 * installs the driver from a PPD extracted out of winspool.drv, and then adds the printer. Success
 * is recorded in ok_ only after the last step, and the destructor relies on it. Failed Win32 calls
 * in the setup are reported as test failures rather than exceptions, so callers have to check ok()
 * before they print.
 */
#include "spoolsend/tests/print_queue.h"

#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "testkit/files.h"

namespace spoolsend_test {
namespace {

constexpr const char* kDriverName = "Qarn Test PostScript";
constexpr const char* kPpdFileName = "qarn-test-generic.ppd";

// The generic PPD file is resource PPDFILE 1 of winspool.drv; the driver
// installation copies it from the printer driver directory.
bool write_generic_ppd(const std::string& path) {
  // Loading as a data file gives access to the resources without running the driver's code. The
  // resource bytes lie inside the mapped module, so they must be written out before FreeLibrary.
  HMODULE spool = LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!spool) return false;
  bool ok = false;
  if (HRSRC res = FindResourceA(spool, MAKEINTRESOURCEA(1), "PPDFILE")) {
    DWORD size = SizeofResource(spool, res);
    HGLOBAL loaded = LoadResource(spool, res);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes && size) {
      testkit::write_file(path, std::string_view(static_cast<const char*>(bytes), size));
      ok = testkit::file_exists(path);
    }
  }
  FreeLibrary(spool);
  return ok;
}

// Adds (or refreshes) the PostScript driver; harmless when it is there.
bool install_driver() {
  char dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir,
                                  &needed)) {
    ADD_FAILURE() << "GetPrinterDriverDirectoryA failed: " << GetLastError();
    return false;
  }
  std::string ppd = std::string(dir) + "\\" + kPpdFileName;
  if (!write_generic_ppd(ppd)) {
    ADD_FAILURE() << "cannot write the generic PPD to " << ppd;
    return false;
  }
  DRIVER_INFO_3A info{};
  info.cVersion = 3;
  info.pName = const_cast<char*>(kDriverName);
  info.pDriverPath = const_cast<char*>("wineps.drv");
  // The structure only points into ppd, which therefore has to stay alive and unchanged until
  // AddPrinterDriverExA returns.
  info.pDataFile = ppd.data();
  info.pConfigFile = const_cast<char*>("wineps.drv");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES)) {
    ADD_FAILURE() << "AddPrinterDriverExA failed: " << GetLastError();
    return false;
  }
  return true;
}

bool delete_printer(const std::string& name) {
  PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &access)) return false;
  bool ok = DeletePrinter(printer) != FALSE;
  ClosePrinter(printer);
  return ok;
}

}  // namespace

std::string unix_path(const std::string& windows_path) {
  if (windows_path.size() < 3 || (windows_path[0] != 'Z' && windows_path[0] != 'z') ||
      windows_path[1] != ':') {
    ADD_FAILURE() << "not a path on Wine's Z: drive: " << windows_path;
    return {};
  }
  // Dropping the two characters of the drive leaves a rooted path: Z:\tmp\jobs becomes /tmp/jobs.
  std::string out = windows_path.substr(2);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

PrintQueue::PrintQueue(std::string name, std::string dir, std::string port_command)
    : name_(std::move(name)), dir_(std::move(dir)) {
  testkit::make_dirs(dir_);
  delete_printer(name_);  // a left-over of an interrupted run
  if (!install_driver()) return;
  // The command substitution runs before the redirection makes the new file,
  // so the jobs are numbered 0, 1, 2, ...
  std::string port = "|" + (port_command.empty()
                                ? "cd '" + unix_path(dir_) + "' && cat > job$(ls | wc -l).prn"
                                : port_command);
  // The fields borrow the buffers of name_ and port, so both strings must outlive the AddPrinterA
  // call. The leading "|" in port makes Wine pipe each job into the command.
  PRINTER_INFO_2A info{};
  info.pPrinterName = name_.data();
  info.pPortName = port.data();
  info.pDriverName = const_cast<char*>(kDriverName);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) {
    ADD_FAILURE() << "AddPrinterA(" << name_ << ") failed: " << GetLastError();
    return;
  }
  ClosePrinter(printer);
  ok_ = true;
}

PrintQueue::~PrintQueue() {
  // After a failed setup there is no printer of this object to delete, and trying would only add a
  // second failure.
  if (ok_) {
    EXPECT_TRUE(delete_printer(name_)) << "printer " << name_ << " not removed";
  }
}

std::vector<std::string> PrintQueue::job_files() const {
  std::vector<std::string> files;
  // Stops at the first missing number. The port command counts all entries that ls shows in dir_,
  // so the numbers run without a gap only while nothing but job files is there when a job arrives;
  // read_pages puts its results beside the job file.
  for (int i = 0;; ++i) {
    std::string path = dir_ + "\\job" + std::to_string(i) + ".prn";
    if (!testkit::file_exists(path)) break;
    files.push_back(path);
  }
  return files;
}

std::vector<std::string> PrintQueue::jobs() const {
  std::vector<std::string> out;
  for (const auto& path : job_files()) out.push_back(testkit::read_file(path));
  return out;
}

}  // namespace spoolsend_test
