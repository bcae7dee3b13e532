// printqueue.exe adds a queue on which spoolsend lays text out into job0.prn,
// read back with Ghostscript, and removes it again.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "spoolsend/tests/ps_readback.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"

namespace {

constexpr const char* kQueue = "qarn-printqueue-tool";

std::optional<DWORD> printqueue(const std::string& tail) {
  return testkit::run("\"" + testkit::bin_path("printqueue.exe") + "\" " + tail);
}

bool queue_exists(const std::string& name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr)) return false;
  ClosePrinter(printer);
  return true;
}

TEST(PrintQueueTool, AddedQueueTakesALaidOutJobAndRemoveTakesTheQueueAway) {
  std::string dir = testkit::fresh_dir();
  std::string jobs = dir + "\\jobs";
  ASSERT_EQ(printqueue(std::string("add ") + kQueue + " \"" + jobs + "\""), 0u);
  ASSERT_TRUE(queue_exists(kQueue));

  testkit::write_file(dir + "\\hello.txt", "hello from the queue\r\nsecond line\r\n");
  testkit::Process spoolsend(spoolsend_test::spoolsend_command(std::string("-d ") + kQueue +
                                                               " hello.txt"),
                             spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(spoolsend);
  ASSERT_TRUE(testkit::file_exists(jobs + "\\job0.prn"));
  auto pages = spoolsend_test::read_pages(jobs + "\\job0.prn");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (std::vector<std::string>{"hello from the queue", "second line"}));

  EXPECT_EQ(printqueue(std::string("remove ") + kQueue), 0u);
  EXPECT_FALSE(queue_exists(kQueue));
  EXPECT_EQ(printqueue(std::string("remove ") + kQueue), 1u) << "no such queue any more";
}

}  // namespace
