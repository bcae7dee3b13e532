// Raw jobs ("-a" and "-p"): each file's bytes reach the queue unchanged, one
// job per file in command-line order, every job named after the first file.
#include <gtest/gtest.h>

#include <random>

#include "spoolsend/tests/queue_test.h"
#include "spoolsend/tests/unix_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using spoolsend_test::QueueTest;
using spoolsend_test::unix_path;
using Jobs = std::vector<std::string>;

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

class SpoolsendRawModes : public QueueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpoolsendRawModes, EveryByteArrivesUnchanged) {
  const std::string bytes = all_byte_values();
  const std::string random = random_bytes(100 * 1024);
  write("bytes.bin", bytes);
  write("random.bin", random);
  run_quietly(std::string(GetParam()) + " QUEUE bytes.bin random.bin");

  auto jobs = queue_->jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0] == bytes) << "the 256 byte values changed on their way";
  EXPECT_TRUE(jobs[1] == random) << "the random file changed on its way (" << jobs[1].size()
                                 << " bytes arrived)";
}

INSTANTIATE_TEST_SUITE_P(Flags, SpoolsendRawModes, ::testing::Values("-a", "-p"),
                         [](const auto& info) {
                           return std::string(info.param[1] == 'a' ? "Ascii" : "PostScript");
                         });

using SpoolsendRawJobs = QueueTest;

TEST_F(SpoolsendRawJobs, ThreeFilesAreThreeJobsInOrderAllNamedAfterTheFirst) {
  write("first.txt", "first file\r\n");
  write("second.ps", "%!PS\nsecond file\n");
  write("third.txt", "third");

  // Wine's trace of the spooler calls shows each job's document name.
  std::string done = dir_ + "\\done.txt";
  ASSERT_TRUE(spoolsend_test::run_unix(
      "\"" + spoolsend_test::test_script("run_traced.sh") + "\" " + unix_path(dir_) + " " +
          unix_path(dir_ + "\\trace.txt") + " " + unix_path(done) + " " +
          unix_path(testkit::bin_path("spoolsend.exe")) + " -a " + queue_->name() +
          " first.txt second.ps third.txt",
      done));
  EXPECT_EQ(testkit::read_file(done), "0\n") << "spoolsend's exit code";

  EXPECT_EQ(queue_->jobs(), (Jobs{"first file\r\n", "%!PS\nsecond file\n", "third"}));
  EXPECT_EQ(traced_document_names(testkit::read_file(dir_ + "\\trace.txt")),
            (Jobs{"first.txt", "first.txt", "first.txt"}));
}

TEST_F(SpoolsendRawJobs, BlanksBetweenNamesAndNamesOfNothing) {
  write("a.txt", "A");
  write("b.txt", "B");
  run_quietly("-p QUEUE    a.txt     missing.txt  \t b.txt   ");
  EXPECT_EQ(queue_->jobs(), (Jobs{"A", "B"}));
}

TEST_F(SpoolsendRawJobs, NoFileThatExistsSendsNothingAndSaysNothing) {
  run_quietly("-a QUEUE missing.txt gone.ps");
  EXPECT_TRUE(queue_->jobs().empty());
}

TEST_F(SpoolsendRawJobs, AnEmptyFileIsAnEmptyJob) {
  write("empty.txt", "");
  write("after.txt", "after");
  run_quietly("-a QUEUE empty.txt after.txt");
  EXPECT_EQ(queue_->jobs(), (Jobs{"", "after"}));
}

}  // namespace
