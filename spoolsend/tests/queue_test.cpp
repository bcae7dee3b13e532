/*
 * Gives each test a fresh directory and a print queue, and runs spoolsend there with the queue's
 * real name put into the command tail. SetUp must succeed before the other methods are used, since
 * they depend on dir_ and queue_.
 */
#include "spoolsend/tests/queue_test.h"

#include <cctype>
#include <cstdio>
#include <functional>

#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace spoolsend_test {

void QueueTest::SetUp() {
  dir_ = testkit::fresh_dir();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("qarn-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name) {
    // Parameterized tests have '/' in their names, which becomes '-' here. The cast is needed
    // because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
  }
  // spoolsend takes queue names of at most 79 characters.
  if (name.size() > 60) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "-%08zx", std::hash<std::string>{}(name) & 0xFFFFFFFFu);
    // 50 characters plus '-' and eight hex digits make 59. The hash of the full name keeps tests
    // apart whose first 50 characters agree.
    name = name.substr(0, 50) + tag;
  }
  queue_ = std::make_unique<PrintQueue>(name, dir_ + "\\jobs", port_command());
  ASSERT_TRUE(queue_->ok());
}

void QueueTest::write(const std::string& name, std::string_view bytes) const {
  testkit::write_file(dir_ + "\\" + name, bytes);
}

std::string QueueTest::with_queue(const std::string& tail) const {
  std::string line = tail;
  if (size_t at = line.find("QUEUE"); at != std::string::npos) {
    // Replaces only the first "QUEUE"; a tail without it passes unchanged.
    line.replace(at, 5, queue_->name());
  }
  return line;
}

std::unique_ptr<testkit::Process> QueueTest::start(const std::string& tail) const {
  return std::make_unique<testkit::Process>(spoolsend_command(with_queue(tail)), in_dir(dir_));
}

void QueueTest::run_quietly(const std::string& tail) const {
  auto spoolsend = start(tail);
  expect_quiet_exit(*spoolsend);
}

void QueueTest::run_expecting_box(const std::string& tail, const ExpectedBox& expected) const {
  // The qualification is needed: the bare name would find this member instead of the free
  // function.
  spoolsend_test::run_expecting_box(with_queue(tail), in_dir(dir_), expected);
}

}  // namespace spoolsend_test
