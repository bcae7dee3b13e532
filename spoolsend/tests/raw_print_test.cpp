// Raw jobs ("-a" and "-p"): each file's bytes reach the queue unchanged, one
// job per file in command-line order, every job named after the first file.
#include <gtest/gtest.h>

#include <random>

#include "spoolsend/tests/print_queue.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "spoolsend/tests/unix_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using spoolsend_test::PrintQueue;
using spoolsend_test::spoolsend_command;
using testkit::Process;

std::string all_byte_values() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

std::string random_bytes(size_t size) {
  std::mt19937 random(20240501);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The document names of the raw jobs that the process started, from Wine's
// trace of the spooler calls (the first field of each DOC_INFO_1 that has no
// output file: the spooler's own copy to the port names one).
std::vector<std::string> traced_document_names(const std::string& trace) {
  std::vector<std::string> names;
  const std::string call = "StartDocPrinterW (";
  for (size_t at = 0; (at = trace.find(call, at)) != std::string::npos; ++at) {
    size_t line_end = trace.find('\n', at);
    std::string line = trace.substr(at, line_end - at);
    size_t open = line.find("{L\"");
    if (open == std::string::npos) continue;
    size_t close = line.find("\", ", open + 3);
    if (close == std::string::npos || line.compare(close + 3, 6, "(null)") != 0) continue;
    names.push_back(line.substr(open + 3, close - open - 3));
  }
  return names;
}

class SpoolsendRawModes : public ::testing::TestWithParam<const char*> {};

TEST_P(SpoolsendRawModes, EveryByteArrivesUnchanged) {
  std::string dir = testkit::fresh_dir();
  PrintQueue queue(std::string("qarn-raw") + GetParam(), dir + "\\jobs");
  ASSERT_TRUE(queue.ok());
  const std::string bytes = all_byte_values();
  const std::string random = random_bytes(100 * 1024);
  testkit::write_file(dir + "\\bytes.bin", bytes);
  testkit::write_file(dir + "\\random.bin", random);

  Process p(spoolsend_command(std::string(GetParam()) + " " + queue.name() + " bytes.bin random.bin"),
            spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(p);

  auto jobs = queue.jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0] == bytes) << "the 256 byte values changed on their way";
  EXPECT_TRUE(jobs[1] == random) << "the random file changed on its way (" << jobs[1].size()
                                 << " bytes arrived)";
}

INSTANTIATE_TEST_SUITE_P(Flags, SpoolsendRawModes, ::testing::Values("-a", "-p"),
                         [](const auto& info) {
                           return std::string(info.param[1] == 'a' ? "Ascii" : "PostScript");
                         });

TEST(SpoolsendRawJobs, ThreeFilesAreThreeJobsInOrderAllNamedAfterTheFirst) {
  std::string dir = testkit::fresh_dir();
  PrintQueue queue("qarn-raw-three", dir + "\\jobs");
  ASSERT_TRUE(queue.ok());
  testkit::write_file(dir + "\\first.txt", "first file\r\n");
  testkit::write_file(dir + "\\second.ps", "%!PS\nsecond file\n");
  testkit::write_file(dir + "\\third.txt", "third");

  // Wine's trace of the spooler calls shows each job's document name.
  using spoolsend_test::unix_path;
  std::string done = dir + "\\done.txt";
  ASSERT_TRUE(spoolsend_test::run_unix(
      "\"" + spoolsend_test::test_script("run_traced.sh") + "\" " + unix_path(dir) + " " +
          unix_path(dir + "\\trace.txt") + " " + unix_path(done) + " " +
          unix_path(testkit::bin_path("spoolsend.exe")) + " -a " + queue.name() +
          " first.txt second.ps third.txt",
      done));
  EXPECT_EQ(testkit::read_file(done), "0\n") << "spoolsend's exit code";

  EXPECT_EQ(queue.jobs(),
            (std::vector<std::string>{"first file\r\n", "%!PS\nsecond file\n", "third"}));
  EXPECT_EQ(traced_document_names(testkit::read_file(dir + "\\trace.txt")),
            (std::vector<std::string>{"first.txt", "first.txt", "first.txt"}));
}

TEST(SpoolsendRawJobs, BlanksBetweenNamesAndNamesOfNothing) {
  std::string dir = testkit::fresh_dir();
  PrintQueue queue("qarn-raw-words", dir + "\\jobs");
  ASSERT_TRUE(queue.ok());
  testkit::write_file(dir + "\\a.txt", "A");
  testkit::write_file(dir + "\\b.txt", "B");
  Process p(spoolsend_command("-p " + queue.name() + "    a.txt     missing.txt  \t b.txt   "),
            spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(p);
  EXPECT_EQ(queue.jobs(), (std::vector<std::string>{"A", "B"}));
}

TEST(SpoolsendRawJobs, NoFileThatExistsSendsNothingAndSaysNothing) {
  std::string dir = testkit::fresh_dir();
  PrintQueue queue("qarn-raw-none", dir + "\\jobs");
  ASSERT_TRUE(queue.ok());
  Process p(spoolsend_command("-a " + queue.name() + " missing.txt gone.ps"),
            spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(p);
  EXPECT_TRUE(queue.jobs().empty());
}

TEST(SpoolsendRawJobs, AnEmptyFileIsAnEmptyJob) {
  std::string dir = testkit::fresh_dir();
  PrintQueue queue("qarn-raw-empty", dir + "\\jobs");
  ASSERT_TRUE(queue.ok());
  testkit::write_file(dir + "\\empty.txt", "");
  testkit::write_file(dir + "\\after.txt", "after");
  Process p(spoolsend_command("-a " + queue.name() + " empty.txt after.txt"),
            spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(p);
  EXPECT_EQ(queue.jobs(), (std::vector<std::string>{"", "after"}));
}

}  // namespace
