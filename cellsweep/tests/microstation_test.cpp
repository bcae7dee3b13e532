// How cellsweep's external-program library finds, starts or attaches to
// MicroStation, and what the run does when MicroStation cannot be had.
#include "microstation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sweep_harness.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace sweep_test {
namespace {

namespace ui = testkit::ui;

// Each case has a bench of its own, so a record found in a directory can only come from that
// case's run.
TEST(FindMicroStation, CurrentDirectoryFirstThenAlongMsExe) {
  struct Case {
    const char* name;
    bool in_cells;
    const char* ms_exe;        // %D% stands for the test's directory
    const char* expected_dir;  // where the started ustation.exe lies
  };
  // The first MS_EXE has a directory to pass over, an empty entry and a trailing backslash. In the
  // last case both places hold a ustation.exe, so the order of the search alone decides.
  const Case cases[] = {
      {"along MS_EXE", false, "%D%\\none;;%D%\\ms\\bin\\", "%D%\\ms\\bin"},
      {"MS_EXE without trailing backslash", false, "%D%\\ms\\bin", "%D%\\ms\\bin"},
      {"current directory first", true, "%D%\\ms\\bin", "%D%\\cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SweepBench bench;
    auto expand = [&](std::string s) {
      // The search starts again from the front after each replacement, so it ends only because the
      // bench's path does not contain %D% itself.
      for (size_t at; (at = s.find("%D%")) != std::string::npos;) s.replace(at, 3, bench.dir());
      return s;
    };
    SweepBench::add_entries(bench.cells(), {"a.cel"});
    SweepBench::place_ustation(bench.dir() + "\\ms\\bin");
    // A search that asked only whether the name exists would stop at this one.
    SweepBench::add_entries(bench.dir() + "\\none",
                            {"ustation.exe\\"});  // a directory, not a program
    if (c.in_cells) SweepBench::place_ustation(bench.cells());
    auto options = bench.options();
    options.env.push_back({"MS_EXE", expand(c.ms_exe)});
    Outcome out = bench.run(bench.cells(), options);
    EXPECT_EQ(out.exit_code, 0u);
    std::string dir = expand(c.expected_dir);
    Record rec = SweepBench::record(dir);
    // The path has a single backslash before ustation.exe, whether or not the MS_EXE entry ended
    // in one.
    EXPECT_EQ(rec.value("start"), dir + "\\ustation.exe -microcsl cellsweep.exe " + bench.seed());
    // cellsweep itself is started in the bench's directory. It has changed to the library
    // directory by the time it starts MicroStation, which is why cells is the current directory of
    // the search.
    EXPECT_EQ(rec.value("cwd"), bench.cells());
    // One library gives three key-ins: attach, compress and the final detach.
    EXPECT_EQ(rec.element_texts().size(), 3u);
    std::string other = dir == bench.cells() ? bench.dir() + "\\ms\\bin" : bench.cells();
    EXPECT_FALSE(SweepBench::record(other).exists);
  }
}

TEST(FindMicroStation, StartedByMicroStationTheRunAttachesToIt) {
  SweepBench bench;
  SweepBench::add_entries(bench.cells(), {"a.cel", "b.cel"});
  std::string host_dir = bench.dir() + "\\host";
  SweepBench::place_ustation(host_dir);
  // The process id keeps test processes that run at the same time off each other's pipe.
  std::string channel = "\\\\.\\pipe\\cellsweep-test-" + std::to_string(GetCurrentProcessId());

  auto host_options = bench.options();
  // Host and run are given the same MSGKEY, which is how they meet on one pipe. TCBKEY goes to the
  // run alone and holds the host's process id.
  host_options.env.push_back({"MSGKEY", channel});
  std::string host_command = host_dir + "\\ustation.exe -microcsl cellsweep.exe " + bench.seed();
  testkit::Process host(host_command, host_options);
  ASSERT_TRUE(host.started());

  auto options = bench.options();
  options.env.push_back({"MSGKEY", channel});
  options.env.push_back({"TCBKEY", std::to_string(host.pid())});
  // The one ustation.exe on this bench is in host_dir, which is neither the library directory nor
  // named in MS_EXE, so a complete run shows that it attached.
  Outcome out = bench.run(bench.cells(), options);
  EXPECT_EQ(out.exit_code, 0u);
  EXPECT_TRUE(out.boxes.empty());
  // The run ends a MicroStation it attached to just as one it started. Waiting here also means
  // that the record is read after the host has finished with it.
  EXPECT_TRUE(host.wait(10000)) << "MicroStation was not ended";
  Record rec = SweepBench::record(host_dir);
  EXPECT_EQ(rec.value("start"), host_command);
  EXPECT_EQ(rec.element_texts(), sweep_keyins(bench.listed_libraries()));
  EXPECT_EQ(rec.value("terminate"), "option=0");
}

// The log's progress lines of the first n key-ins of a run over the libraries.
std::string progress_lines(const std::vector<std::string>& libraries, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    // Two key-ins belong to each library, attach at even i and compress at odd i. For n = 3 the
    // lines are attach a, compress a, attach b. The detach line is not covered, so n must not
    // exceed twice the number of libraries.
    const std::string& lib = libraries[i / 2];
    out += i % 2 == 0 ? "     Attaching " + lib + "\r\n"
                      : "     Compressing and indexing " + lib + "\r\n\r\n";
  }
  return out;
}

// MicroStation goes once the n-th key-in has come, before answering it: the
// libraries from there on are not handled, and the run says so.
TEST(MicroStationEnds, AfterTheStartTheRunEndsIncomplete) {
  // 1 loses the very first key-in; 3 loses the attaching of the second library, after the first
  // has been handled completely.
  for (int crash_after : {1, 3}) {
    SCOPED_TRACE("ends after element " + std::to_string(crash_after));
    SweepBench bench;
    SweepBench::add_entries(bench.cells(), {"a.cel", "b.cel", "c.cel"});
    SweepBench::place_ustation(bench.cells(), "crash " + std::to_string(crash_after));
    Outcome out = bench.run(bench.cells());
    EXPECT_EQ(out.exit_code, 1u);

    const std::string message = "main: MicroStation could not be reached, status " +
                                std::to_string(MICROSTATION_ENDED) +
                                ". The run did not complete.\n";
    ASSERT_EQ(out.boxes.size(), 1u);
    EXPECT_EQ(out.boxes[0].info.caption, "cellsweep Error");
    EXPECT_EQ(out.boxes[0].info.text, message);
    EXPECT_STREQ(ui::icon_name(out.boxes[0].info.icon), "error");
    EXPECT_TRUE(out.boxes[0].topmost);

    std::vector<std::string> libraries = bench.listed_libraries();
    std::string stamp = running_stamp(out.log, bench.cells());
    // queue_keyin logs its progress line before it queues, so the lost key-in has its line in the
    // log as well.
    EXPECT_EQ(out.log, running_line(bench.cells(), stamp) + kInitializing +
                           progress_lines(libraries, static_cast<size_t>(crash_after)) + "     " +
                           crlf(message));
    EXPECT_EQ(out.log.find("Task Complete"), std::string::npos);

    Record rec = SweepBench::record(bench.cells());
    std::vector<std::string> keyins = sweep_keyins(libraries);
    // The lost key-in is still in the record, because the test MicroStation writes it down before
    // it goes. With 3 the list is RC=a, compress library, RC=b.
    keyins.resize(static_cast<size_t>(crash_after));
    EXPECT_EQ(rec.element_texts(), keyins) << "nothing is queued after the lost key-in";
    // Looked up as a whole line, since value() finds only keys that are followed by a space.
    EXPECT_NE(std::find(rec.lines.begin(), rec.lines.end(), "crash"), rec.lines.end());
    EXPECT_TRUE(rec.value("terminate").empty());
  }
}

struct FailureCase {
  const char* name;
  const char* control;  // ustation.ctl; nullptr: no ustation.exe at all
  // Either one of the library's own statuses or the number MicroStation refuses with, such as 42,
  // which must reach the message unchanged.
  int status;
  // Must run out well before the 60 seconds after which SweepBench::run kills cellsweep.
  const char* timeout;  // MS_TASK_TIMEOUT, or nullptr
};

class MicroStationFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MicroStationFailure, RunEndsWithTheStatus) {
  const FailureCase& c = GetParam();
  SweepBench bench;
  SweepBench::add_entries(bench.cells(), {"a.cel"});
  if (c.control) SweepBench::place_ustation(bench.cells(), c.control);
  auto options = bench.options();
  if (c.timeout) options.env.push_back({"MS_TASK_TIMEOUT", c.timeout});
  Outcome out = bench.run(bench.cells(), options);

  std::string message =
      "main: Unable to initialize MicroStation, status " + std::to_string(c.status) + "\n";
  EXPECT_EQ(out.exit_code, 1u);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].info.caption, "cellsweep Error");
  EXPECT_EQ(out.boxes[0].info.text, message);
  EXPECT_STREQ(ui::icon_name(out.boxes[0].info.icon), "error");
  EXPECT_TRUE(out.boxes[0].topmost);
  std::string stamp = running_stamp(out.log, bench.cells());
  // Unlike a loss during the sweep, a failed start does log Task Complete: start_microstation
  // leaves through fatal_exit, not incomplete_exit.
  EXPECT_EQ(out.log, running_line(bench.cells(), stamp) + kInitializing + fatal_lines(message));
  if (c.control) {
    // A MicroStation given up on is not left running.
    Record rec = SweepBench::record(bench.cells());
    EXPECT_TRUE(rec.exists);
    // The run ends before sweep_libraries, so no key-in may have arrived.
    EXPECT_TRUE(rec.element_texts().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MicroStationFailure,
    ::testing::Values(FailureCase{"Missing", nullptr, MICROSTATION_NOT_FOUND, nullptr},
                      FailureCase{"EndsAtStart", "exit 3", MICROSTATION_ENDED, nullptr},
                      FailureCase{"RefusesTheDesign", "refuse 42", 42, nullptr},
                      FailureCase{"NeverAnswers", "hang", MICROSTATION_TIMED_OUT, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sweep_test
