/*
 * Brings a small disk to the point where writes fail, and compares a directory with an earlier
 * record of itself. FullDisk empties its root at both ends of its life; fill leaves one file there
 * that takes up the room. DirSnapshot goes around the failing step: take comes first, then kept
 * and same_names read the directory again and compare.
 */
#include "testkit/full_disk.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "testkit/files.h"
#include "testkit/paths.h"

namespace testkit {

namespace {

constexpr DWORD kPage = 4096;
// The fixture's tmpfs is 64 KiB: a disk that takes more is not it.
constexpr LONGLONG kMostFilled = 1 << 20;

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

void empty_dir(const std::string& dir) {
  for (const auto& name : dir_names(dir)) remove_tree(dir + "\\" + name);
}

}  // namespace

// Closing backslashes go, since paths below the root are made by adding one and a name.
FullDisk::FullDisk(std::string root) : root_(to_windows(root)) {
  while (!root_.empty() && root_.back() == '\\') root_.pop_back();
  empty_dir(root_);
}

FullDisk::~FullDisk() { empty_dir(root_); }

::testing::AssertionResult FullDisk::fill(int pages_left) {
  std::string path = root_ + "\\filler";
  std::unique_ptr<void, HandleCloser> file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                       nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    // INVALID_HANDLE_VALUE is not null, so the unique_ptr would hand it to CloseHandle; release
    // prevents that.
    file.release();
    return ::testing::AssertionFailure() << "cannot create " << path << ": error " << GetLastError();
  }
  const std::string page(kPage, 'f');
  LONGLONG size = 0;
  DWORD error = ERROR_SUCCESS;
  // At 1048576 bytes the condition still holds; a 257th page makes 1052672 and ends the loop with
  // error still ERROR_SUCCESS, which is then reported as the wrong disk.
  while (size <= kMostFilled) {
    DWORD written = 0;
    if (!WriteFile(file.get(), page.data(), kPage, &written, nullptr)) {
      error = GetLastError();
      break;
    }
    size += written;
    if (written < kPage) break;
  }
  if (error != ERROR_DISK_FULL) {
    return ::testing::AssertionFailure()
           << root_ << " did not fill up (error " << error << " after " << size
           << " bytes): it is not the small tmpfs that the test program's fixture mounts";
  }
  // Keeps the new end computed below from being negative.
  if (size < pages_left * static_cast<LONGLONG>(kPage)) {
    return ::testing::AssertionFailure() << "the disk holds too little to free " << pages_left
                                         << " pages";
  }
  if (pages_left == 0) return ::testing::AssertionSuccess();
  LARGE_INTEGER end{};
  // Cutting the filler's tail gives its pages back: with 65536 bytes written and pages_left 2, the
  // file ends at 57344. Moving the pointer changes no size by itself; SetEndOfFile cuts where the
  // pointer stands.
  end.QuadPart = size - pages_left * static_cast<LONGLONG>(kPage);
  if (!SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) {
    return ::testing::AssertionFailure() << "cannot free pages: error " << GetLastError();
  }
  return ::testing::AssertionSuccess();
}

// A directory that cannot be listed gives an empty list, as an empty one does. Sorting lets two
// listings be compared with == whatever order the file system returns.
std::vector<std::string> dir_names(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = fd.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

void DirSnapshot::take(const std::string& dir) {
  dir_ = dir;
  names_ = dir_names(dir);
  // A second take starts anew, so kept cannot find names of the directory taken before.
  bytes_.clear();
  for (const auto& name : names_) bytes_[name] = read_file(dir + "\\" + name);
}

::testing::AssertionResult DirSnapshot::kept(const std::string& name) const {
  auto was = bytes_.find(name);
  if (was == bytes_.end()) return ::testing::AssertionFailure() << name << " was not there";
  std::string now = read_file(dir_ + "\\" + name);
  if (now == was->second) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << " holds \"" << now << "\" in place of \""
                                       << was->second << "\"";
}

::testing::AssertionResult DirSnapshot::same_names() const {
  auto now = dir_names(dir_);
  if (now == names_) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << dir_ << " holds";
  for (const auto& name : now) failure << " " << name;
  failure << " in place of";
  for (const auto& name : names_) failure << " " << name;
  return failure;
}

bool driver_logged(const std::vector<std::string>& mount_log) {
  // rfind from position 0 can match only at the start of the line, so "driver " further in does
  // not count.
  return std::any_of(mount_log.begin(), mount_log.end(),
                     [](const std::string& line) { return line.rfind("driver ", 0) == 0; });
}

}  // namespace testkit
