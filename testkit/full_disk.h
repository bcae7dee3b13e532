// A disk that is full, for the tests of what a program does when its writes
// fail: the small tmpfs that the test program's fixture mounts (qarn_add_test
// FULL_DISK), seen under Z:. The test program's tests take it one at a time.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace testkit {

class FullDisk {
 public:
  // The mounted disk, emptied (QARN_FULL_DISK_ROOT of the test program).
  explicit FullDisk(std::string root);
  ~FullDisk();  // removes everything the test put there
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::string& root() const { return root_; }  // without a closing backslash

  // Fills the disk until a write fails for want of room, then frees this many
  // pages (of 4096 bytes) again: room for as many new files of up to a page.
  // Fails when the disk does not fill up: the fixture's tmpfs is not mounted.
  ::testing::AssertionResult fill(int pages_left = 0);

 private:
  std::string root_;
};

// The names in a directory (not "." and ".."), sorted.
std::vector<std::string> dir_names(const std::string& dir);

// What a directory held when taken: the names and each file's bytes, for the
// checks that a failure left it as it was.
class DirSnapshot {
 public:
  void take(const std::string& dir);
  // The file has the bytes it had.
  ::testing::AssertionResult kept(const std::string& name) const;
  // No name was added or removed (no replacement was left behind).
  ::testing::AssertionResult same_names() const;

 private:
  std::string dir_;
  std::vector<std::string> names_;
  std::map<std::string, std::string> bytes_;
};

// True when a line of the mount library's test log (QARNMOUNT_LOG) says that a
// driver stand-in ran: on a full disk it cannot leave its own record.
bool driver_logged(const std::vector<std::string>& mount_log);

}  // namespace testkit
