/*
 * Starts a program and takes the appearance of a file, not a process handle, as the sign that it
 * has ended. A failure is both recorded in the running test and returned as false.
 */
#include "spoolsend/tests/unix_run.h"

#include <gtest/gtest.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"  // wait_until

namespace spoolsend_test {

bool run_unix(const std::string& command_line, const std::string& done_file, DWORD timeout_ms) {
  // A file left by an earlier run would end the wait at once, so it must go before the start.
  testkit::remove_tree(done_file);
  // For a Unix program CreateProcess succeeds without a process handle.
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessA takes a writable buffer, so it gets a copy of the const argument.
  std::string command = command_line;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    ADD_FAILURE() << "cannot start " << command_line << ": " << GetLastError();
    return false;
  }
  if (info.hThread) CloseHandle(info.hThread);
  if (info.hProcess) CloseHandle(info.hProcess);
  if (!testkit::wait_until([&] { return testkit::file_exists(done_file); }, timeout_ms)) {
    ADD_FAILURE() << "no end of " << command_line;
    return false;
  }
  return true;
}

std::string test_script(const std::string& name) {
  return testkit::source_path("spoolsend/tests/" + name);
}

}  // namespace spoolsend_test
