// cellsweep's fatal errors: each shows the system-modal "cellsweep Error" box,
// logs its message indented and the Task Complete lines, and ends with exit
// code 1 before MicroStation is started.
#include <gtest/gtest.h>

#include <functional>

#include "sweep_harness.h"
#include "testkit/files.h"
#include "testkit/registry.h"

namespace sweep_test {
namespace {

namespace ui = testkit::ui;

// Called by expect_fatal. The ASSERT guards the read of boxes[0], but it leaves only this helper:
// after a wrong count of boxes expect_fatal still goes on to compare the log.
void expect_error_box(const Outcome& out, const std::string& message) {
  ASSERT_EQ(out.boxes.size(), 1u);
  const Box& box = out.boxes[0];
  EXPECT_EQ(box.info.caption, "cellsweep Error");
  EXPECT_EQ(box.info.text, message);
  EXPECT_STREQ(ui::icon_name(box.info.icon), "error");
  EXPECT_EQ(box.info.button_texts(), "OK");
  // The window is gone by now. SweepBench::run read its WS_EX_TOPMOST style while the box was
  // still open.
  EXPECT_TRUE(box.topmost) << "system-modal";
}

// A fatal run: one box with the message, the log's Running line (and what
// comes before the failure) followed by the message and Task Complete.
void expect_fatal(const Outcome& out, const std::string& tail, const std::string& before,
                  const std::string& message, const std::string& log) {
  // The log is a parameter of its own, not taken from out.log, because a run without TMP leaves
  // the same lines in out.stderr_text.
  EXPECT_EQ(out.exit_code, 1u);
  expect_error_box(out, message);
  // The stamp is cut out of the log, checked against the run's start and end, and put back into
  // the expected text. So the whole log is compared byte for byte without knowing the second it
  // was written in. If the Running line is missing or has another tail, the stamp is empty and
  // both expectations fail.
  std::string stamp = running_stamp(log, tail);
  EXPECT_TRUE(stamp_within(stamp, out.started, out.ended)) << "stamp: " << stamp;
  EXPECT_EQ(log, running_line(tail, stamp) + before + fatal_lines(message));
}

// One row of the table. setup runs before cellsweep and message after it, so message works out its
// paths from the bench again and must arrive at the ones setup used.
struct FatalCase {
  // Becomes part of the test's name, so it must be unique in the table and made of characters that
  // GoogleTest takes in a name.
  const char* name;
  // Prepares the bench and gives the command tail.
  std::function<std::string(SweepBench&)> setup;
  // The message, given the bench.
  std::function<std::string(SweepBench&)> message;
};

// Compared exactly with the box, so the space before the second line break counts as part of the
// text.
std::string change_directory_message(const std::string& dir) {
  return "An error was encountered trying to change directories to \"" + dir +
         "\".\nEither the directory does not exist or access is denied for a component \n"
         "of the path or a component of the path is not a directory or could not\n"
         "change to the library directory for some other reason." +
         kMustExit;
}

// Writes c1.cel to cN.cel and returns the directory, so that a setup can hand the result straight
// on as its tail.
std::string libraries(SweepBench& b, int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("c" + std::to_string(i) + ".cel");
  SweepBench::add_entries(b.cells(), names);
  return b.cells();
}

// A directory name of this total length below the test's directory.
std::string long_dir(SweepBench& b, size_t length) {
  // Nothing is created on disk. length counts the whole path and must not be below d.size(), as
  // the unsigned subtraction would wrap. With a d of 60 characters, 234 gives 174 letters.
  std::string d = b.dir() + "\\";
  return d + std::string(length - d.size(), 'd');
}

// Two rows stand on either side of the directory limit: at 234 characters the run gets as far as
// failing to change directory and names the path in full, at 235 the length itself is refused. The
// row with 600 expects that same refusal.
const FatalCase kCases[] = {
    {"MissingArgument", [](SweepBench&) { return std::string(); },
     [](SweepBench&) { return std::string("Missing rdb path argument.") + kMustExit; }},
    {"NoSuchDirectory", [](SweepBench& b) { return b.dir() + "\\nowhere"; },
     [](SweepBench& b) { return change_directory_message(b.dir() + "\\nowhere"); }},
    {"LongestDirectoryIsNamedInFull", [](SweepBench& b) { return long_dir(b, 234); },
     [](SweepBench& b) { return change_directory_message(long_dir(b, 234)); }},
    {"NoCellLibraries",
     [](SweepBench& b) {
       // ustation.exe lies in this directory too, so it is not empty; it just has no .cel name.
       SweepBench::add_entries(b.cells(), {"readme.txt"});
       return b.cells();
     },
     [](SweepBench& b) {
       return "Cannot locate cell libraries in directory " + b.cells() + "." + kMustExit;
     }},
    {"RelativeDirectory",  // current directory is the bench's, which holds cells
     [](SweepBench& b) {
       // run() starts cellsweep in the bench's directory, so "cells" does name a directory with
       // c1.cel and c2.cel. The run is still expected to find none, and to repeat the word as it
       // was given.
       libraries(b, 2);
       return std::string("cells");
     },
     [](SweepBench&) {
       return std::string("Cannot locate cell libraries in directory cells.") + kMustExit;
     }},
    {"TwentyOneLibraries", [](SweepBench& b) { return libraries(b, 21); },
     [](SweepBench&) {
       return std::string("Too many cell libraries.  The limit is 20.") + kMustExit;
     }},
    {"OnlyDotCel",
     [](SweepBench& b) {
       // The message differs from that of NoCellLibraries: here a .cel entry exists, but its name
       // is nothing more than the extension.
       SweepBench::add_entries(b.cells(), {".cel"});
       return b.cells();
     },
     [](SweepBench& b) {
       return "No cell libraries at specified cell location - " + b.cells() + "." + kMustExit;
     }},
    {"DirectoryTooLong", [](SweepBench& b) { return long_dir(b, 235); },
     [](SweepBench&) {
       return std::string("Cell library directory too long.  The limit is 234 characters.") +
              kMustExit;
     }},
    {"DirectoryArgumentBeyondItsBuffer", [](SweepBench& b) { return long_dir(b, 600); },
     [](SweepBench&) {
       return std::string("Cell library directory too long.  The limit is 234 characters.") +
              kMustExit;
     }},
    {"LibraryPathTooLong",
     [](SweepBench& b) {
       // The second path is one character over the limit. With a cells path of 60 characters the
       // name gets 229 - 60 - 5 = 164 letters and 4 for .cel, and 60 + 1 + 168 is 229. ok.cel
       // shows that one library that fits does not save the run.
       SweepBench::add_entries(b.cells(),
                               {"ok.cel", std::string(229 - b.cells().size() - 5, 'n') + ".cel"});
       return b.cells();
     },
     [](SweepBench& b) {
       return "Cell library path too long in directory " + b.cells() +
              ".  The limit is 228 characters." + kMustExit;
     }},
    {"NoProductKey",
     [](SweepBench& b) {
       // The library is there so that the missing key is the one thing that can end this run.
       b.workstation().remove_product_key();
       return libraries(b, 1);
     },
     [](SweepBench&) {
       return std::string("QARN2D product not present on this machine according to the registry.") +
              kMustExit;
     }},
    {"NoPathName",
     [](SweepBench& b) {
       b.workstation().remove_product_key();
       // The key exists again, but without PathName, which gives another message than a key that
       // is absent.
       testkit::set_reg_string(HKEY_LOCAL_MACHINE, testkit::kProductKey, "Version", "05.00");
       return libraries(b, 1);
     },
     [](SweepBench&) {
       return std::string("Cannot locate QARN2D product using the registry.") + kMustExit;
     }},
    {"PathNameLongerThanItsBuffer",
     [](SweepBench& b) {
       b.workstation().set_product_root(std::string(256, 'r'));
       return libraries(b, 1);
     },
     [](SweepBench&) {
       return std::string("Cannot locate QARN2D product using the registry.") + kMustExit;
     }},
    {"NoSeedDesignFile",  // the root printed as it stands, then binnt\empty.pid
     [](SweepBench& b) {
       testkit::remove_tree(b.seed());
       std::string root = b.workstation().root();
       root.pop_back();
       b.workstation().set_product_root(root);
       return libraries(b, 1);
     },
     [](SweepBench& b) {
       std::string root = b.workstation().root();
       root.pop_back();
       return "Required design file " + root + "binnt\\empty.pid not found." + kMustExit;
     }},
    {"SeedDesignPathTooLong",
     [](SweepBench& b) {
       // 235 characters: with binnt\empty.pid one more than the seed path holds.
       std::string root = b.workstation().root();
       // The padding brings the root to 234 characters and the backslash to 235; binnt\empty.pid
       // adds 15, which makes 250 against a limit of 249. No such directory is made, so the length
       // has to be refused before the file is looked for.
       b.workstation().set_product_root(root + std::string(234 - root.size(), 'r') + "\\");
       return libraries(b, 1);
     },
     [](SweepBench&) {
       return std::string(
                  "Path of the required design file binnt\\empty.pid too long.  The limit is 249 "
                  "characters.") +
              kMustExit;
     }},
};

class Fatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(Fatal, BoxLogAndExitCode) {
  SweepBench bench;
  // Placed before setup so that a MicroStation is there to be started. Without it, the missing
  // record checked below would prove nothing.
  SweepBench::place_ustation(bench.cells());
  std::string tail = GetParam().setup(bench);
  Outcome out = bench.run(tail);
  expect_fatal(out, tail, "", GetParam().message(bench), out.log);
  EXPECT_FALSE(SweepBench::record(bench.cells()).exists) << "MicroStation was started";
}

INSTANTIATE_TEST_SUITE_P(Cases, Fatal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatalRun, CommandLineTooLongForTheRunningLine) {
  SweepBench bench;
  // The 1000 letters alone are over the limit, however long the bench's own path is.
  std::string tail = libraries(bench, 1) + " " + std::string(1000, 'w');
  Outcome out = bench.run(tail);
  EXPECT_EQ(out.exit_code, 1u);
  ASSERT_EQ(out.boxes.size(), 1u);
  // The limit follows the stamp's length: 970 characters with the usual 24.
  const std::string& text = out.boxes[0].info.text;
  EXPECT_EQ(text, std::string("Command line too long.  The limit is 970 characters.") + kMustExit);
  // No Running line comes first: the run fails while building that very line, before anything has
  // been logged.
  EXPECT_EQ(out.log, fatal_lines(text));
}

TEST(FatalRun, WithoutTmpTheBoxStillAppearsAndTheLinesGoToStandardError) {
  SweepBench bench;
  auto options = bench.options();
  // options() has already put a TMP entry in the list; the test counts on the later one taking
  // effect.
  options.env.push_back({"TMP", std::nullopt});
  options.stderr_file = bench.dir() + "\\stderr.txt";
  std::string tail = bench.dir() + "\\nowhere";
  Outcome out = bench.run(tail, options);
  EXPECT_TRUE(out.log.empty());
  expect_fatal(out, tail, "", change_directory_message(tail), out.stderr_text);
}

}  // namespace
}  // namespace sweep_test
