/*
 * Registers a printer for the lifetime of an object and reads back what its jobs wrote. The
 * constructor creates the output directory before adding the printer, and the destructor removes
 * the printer but leaves the directory. The readers rescan that directory on each call.
 */
#include "spoolsend/tests/print_queue.h"

#include <gtest/gtest.h>

#include "queue_setup.h"
#include "testkit/files.h"

namespace spoolsend_test {

std::string unix_path(const std::string& windows_path) {
  auto path = printqueue::unix_path(windows_path);
  if (!path) {
    ADD_FAILURE() << "not a path on Wine's Z: drive: " << windows_path;
    return {};
  }
  return *path;
}

PrintQueue::PrintQueue(std::string name, std::string dir, std::string port_command)
    : name_(std::move(name)), dir_(std::move(dir)) {
  testkit::make_dirs(dir_);
  std::string port = port_command.empty() ? printqueue::job_files_port(unix_path(dir_))
                                          : "|" + port_command;
  if (auto failure = printqueue::add_printer(name_, port)) {
    ADD_FAILURE() << *failure;
    return;
  }
  // Set only once the printer was added, so the destructor does not try to delete one that this
  // object failed to create.
  ok_ = true;
}

PrintQueue::~PrintQueue() {
  if (ok_) {
    EXPECT_TRUE(printqueue::delete_printer(name_)) << "printer " << name_ << " not removed";
  }
}

std::vector<std::string> PrintQueue::job_files() const {
  std::vector<std::string> files;
  // The first missing number ends the scan: with job0.prn and job2.prn present, only job0.prn is
  // returned.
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
