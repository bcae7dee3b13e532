// Failures while sending: one system error box with the text of the failed
// call's code (compared with the system's text for the code that the same
// call gives in the test), then the run stops; what was sent stays sent and
// the exit code is 0.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include "spoolsend/tests/ps_readback.h"
#include "spoolsend/tests/queue_test.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using spoolsend_test::QueueTest;
using spoolsend_test::system_error_box;

bool is_raw(const std::string& flag) { return flag == "-a" || flag == "-p"; }

std::string flag_name(const ::testing::TestParamInfo<const char*>& info) {
  switch (info.param[1]) {
    case 'a': return "Ascii";
    case 'p': return "PostScript";
    case 'd': return "QueueDefault";
    default: return "FontSelect";
  }
}

// The code that opening the queue leaves, the way the mode opens it.
DWORD queue_open_error(const std::string& flag, const std::string& queue) {
  SetLastError(0);
  if (is_raw(flag)) {
    HANDLE printer = nullptr;
    if (OpenPrinterA(const_cast<char*>(queue.c_str()), &printer, nullptr)) ClosePrinter(printer);
  } else if (HDC dc = CreateDCA("WINSPOOL", queue.c_str(), nullptr, nullptr)) {
    DeleteDC(dc);
  }
  return GetLastError();
}

class SpoolsendUnknownQueue : public ::testing::TestWithParam<const char*> {};

TEST_P(SpoolsendUnknownQueue, ShowsTheSystemErrorBoxAndPrintsNothing) {
  std::string flag = GetParam();
  std::string dir = testkit::fresh_dir();
  testkit::write_file(dir + "\\a.txt", "text\r\n");
  DWORD code = queue_open_error(flag, "NoSuchQueue");
  ASSERT_NE(code, 0u);
  if (is_raw(flag)) {
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  }
  // In "-f" the queue's context comes first: no font dialog is shown.
  spoolsend_test::run_expecting_box(flag + " NoSuchQueue a.txt", spoolsend_test::in_dir(dir),
                                    system_error_box(code));
}

INSTANTIATE_TEST_SUITE_P(Flags, SpoolsendUnknownQueue, ::testing::Values("-a", "-p", "-d", "-f"),
                         flag_name);

// A directory passes the existence test, but it cannot be opened as a file.
class SpoolsendFirstFailure : public QueueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpoolsendFirstFailure, StopsTheRunAndWhatWasSentStaysSent) {
  std::string flag = GetParam();
  write("a.txt", "sent before\r\n");
  testkit::make_dirs(dir_ + "\\folder");
  write("b.txt", "never sent\r\n");

  OFSTRUCT info{};
  SetLastError(0);
  ASSERT_EQ(OpenFile((dir_ + "\\folder").c_str(), &info, OF_READ), HFILE_ERROR);
  DWORD code = GetLastError();

  run_expecting_box(flag + " QUEUE a.txt folder b.txt", system_error_box(code));

  auto jobs = queue_->job_files();
  ASSERT_EQ(jobs.size(), 1u) << "only the file before the directory was sent";
  if (is_raw(flag)) {
    EXPECT_EQ(testkit::read_file(jobs[0]), "sent before\r\n");
  } else {
    auto pages = spoolsend_test::read_pages(jobs[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines(), (std::vector<std::string>{"sent before"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, SpoolsendFirstFailure, ::testing::Values("-a", "-d"), flag_name);

// The code that ending a job on the queue leaves, the way the mode ends it.
DWORD job_end_error(const std::string& flag, const std::string& queue) {
  SetLastError(0);
  if (is_raw(flag)) {
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(queue.c_str()), &printer, nullptr)) return 0;
    DOC_INFO_1A doc{const_cast<char*>("probe"), nullptr, nullptr};
    DWORD written = 0;
    StartDocPrinterA(printer, 1, reinterpret_cast<BYTE*>(&doc));
    WritePrinter(printer, const_cast<char*>("probe"), 5, &written);
    SetLastError(0);
    BOOL ended = EndDocPrinter(printer);
    DWORD code = GetLastError();
    ClosePrinter(printer);
    return ended ? ERROR_SUCCESS : code;
  }
  HDC dc = CreateDCA("WINSPOOL", queue.c_str(), nullptr, nullptr);
  if (!dc) return 0;
  DOCINFOA doc{sizeof doc, "probe", nullptr, nullptr, 0};
  StartDocA(dc, &doc);
  StartPage(dc);
  EndPage(dc);
  SetLastError(0);
  int ended = EndDoc(dc);
  DWORD code = GetLastError();
  DeleteDC(dc);
  EXPECT_LE(ended, 0) << "the queue's port should fail every job";
  return code;
}

// A queue whose port takes the job and then fails: the job's end fails.
class SpoolsendFailedJobEnd : public QueueTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string output_file() const { return dir_ + "\\jobs\\all.prn"; }
  std::string port_command() const override {
    return "cat >> '" + spoolsend_test::unix_path(output_file()) + "'; exit 3";
  }
};

TEST_P(SpoolsendFailedJobEnd, ShowsTheSystemErrorBoxAndStops) {
  std::string flag = GetParam();
  write("a.txt", "first\r\n");
  write("b.txt", "second\r\n");
  DWORD code = job_end_error(flag, queue_->name());
  testkit::remove_tree(output_file());

  run_expecting_box(flag + " QUEUE a.txt b.txt", system_error_box(code));
  std::string output = testkit::read_file(output_file());
  if (is_raw(flag)) {
    EXPECT_EQ(output, "first\r\n") << "the second file is not sent";
  } else {
    EXPECT_EQ(spoolsend_test::count_page_comments(output), 1) << "one document of one page";
    EXPECT_NE(output.find("%%Title: a.txt"), std::string::npos);
    EXPECT_EQ(output.find("%%Title: b.txt"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, SpoolsendFailedJobEnd, ::testing::Values("-a", "-d"), flag_name);

}  // namespace
