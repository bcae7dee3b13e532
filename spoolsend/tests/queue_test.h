// A test with a print queue of its own, named after the test, whose jobs land
// in <test dir>\jobs, and spoolsend started in the test's directory.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "spoolsend/tests/print_queue.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/process.h"

namespace spoolsend_test {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The queue's port command; empty for one file per job.
  virtual std::string port_command() const { return {}; }

  // Writes a file of the test's directory.
  void write(const std::string& name, std::string_view bytes) const;
  // Starts spoolsend in the test's directory with this command tail, in which
  // "QUEUE" stands for the test's queue name.
  std::unique_ptr<testkit::Process> start(const std::string& tail) const;
  // start(), then checks that spoolsend ends by itself with exit code 0.
  void run_quietly(const std::string& tail) const;
  // Runs spoolsend so, checks the one box it shows and that it then ends with 0.
  void run_expecting_box(const std::string& tail, const ExpectedBox& expected) const;

  std::string dir_;
  std::unique_ptr<PrintQueue> queue_;

 private:
  std::string with_queue(const std::string& tail) const;
};

}  // namespace spoolsend_test
