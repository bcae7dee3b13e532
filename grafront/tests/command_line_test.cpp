// grafront with a design file on the command line: no dialog, nothing
// resolved, mounted or stored; the driver call alone in PIDg.bat.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grafront_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::GraFrontTest;
using grafront_test::ends_with;

using GraFrontCommandLine = GraFrontTest;

// Covers both ways the call's words are cut and filled: the command-line tail ends at its first
// separator, and an empty project still takes up its place in the driver call.
TEST_F(GraFrontCommandLine, TheFirstNameIsTheDesignFileAndAnEmptyProjectIsADash) {
  auto lines = params();
  lines[6] = "";
  ws_.write_params(lines);
  auto before = ws_.read_params();
  // The comma ends the first word, so "y.dgn" is dropped and need not exist.
  auto p = start(design_file() + ",y.dgn");
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(batch(), expected_call(design_file(), "-") + "\r\n");
  EXPECT_EQ(ws_.recorded_args("piddrv")[0], design_file());
  // "g.bat" is the name that an empty task code would give, so its absence shows that the task was
  // set before the launch.
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("g.bat")));
  EXPECT_EQ(ws_.read_params(), before) << "ntparams.dat is not written";
  // The recording driver's own line alone: nothing was mounted or released.
  EXPECT_EQ(mount_log(), (std::vector<std::string>{"driver piddrv.bat"}));
  ASSERT_TRUE(ends_with(*p, 0));
}

// Runs the blank and the semicolon as separators, leading blanks, and an upper-case extension that
// must still choose PFD.
TEST_F(GraFrontCommandLine, SeparatorsAndThePfdTask) {
  struct Case {
    std::string tail;
    std::string design;
    const char* task;
  } cases[] = {
      {design_file() + ";other", design_file(), "PID"},
      {"  " + design_file() + " other", design_file(), "PID"},
      {design_dir() + "\\plant.PFD", design_dir() + "\\plant.PFD", "PFD"},
  };
  // The file has to exist, because the command-line path tests that it can be read before it looks
  // at the extension.
  testkit::write_file(design_dir() + "\\plant.PFD", "pfd");
  for (const Case& c : cases) {
    // The marker left by the round before would end the wait at once, before this round's batch
    // file was written.
    DeleteFileA(ws_.bin_file("piddrv.done").c_str());
    auto p = start(c.tail);
    ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000)) << c.tail;
    EXPECT_EQ(batch(c.task), expected_call(c.design, "LASTPROJ", c.task) + "\r\n");
    ASSERT_TRUE(ends_with(*p, 0));
  }
}

// The readability test comes before the parameters are loaded, so this ends with 0 and not with
// the 1 of a failed load.
TEST_F(GraFrontCommandLine, AMissingDesignFileEndsWithItsBox) {
  auto p = start(design_dir() + "\\missing.dgn");
  auto box = ui::wait_message_box(p->pid(), "Design file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "Required design file could not be accessed. Program will terminate.");
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

// The design file is present here, so the run gets past the readability test and fails in
// load_params, the one path on which WinMain returns 1.
TEST_F(GraFrontCommandLine, WithoutTheProductKeyTheExitCodeIsOne) {
  ws_.remove_product_key();
  auto p = start(design_file());
  auto box = ui::wait_message_box(p->pid(), "Setup problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "QARN2D product PathName could not be located in the registry. Redeliver product.");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 1));
  expect_nothing_launched();
}

TEST_F(GraFrontCommandLine, ARefusedValueWritesAndStartsNothing) {
  // cmd takes "&" as the end of a command, so the value check must refuse it. The file is created
  // so that the run gets as far as that check.
  std::string odd = design_dir() + "\\a&b.dgn";
  testkit::write_file(odd, "design");
  auto p = start(odd);
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  // rfind with position 0 matches only at the start, so this asks that the text begin with the
  // refused value in quotes.
  EXPECT_EQ(box->text.rfind("'" + odd + "'", 0), 0u) << box->text;
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

TEST_F(GraFrontCommandLine, ADesignFileNameOver255CharactersIsRefused) {
  // The last part alone has 264 characters, over the limit without its directory. No such file is
  // needed, as the length is tested before the file is looked for.
  auto p = start(design_dir() + "\\" + std::string(260, 'd') + ".dgn");
  auto box = ui::wait_message_box(p->pid(), "Design file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "The design file name on the command line is longer than 255 characters.");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

// The driver is looked for before the batch file is written, so nothing is left behind. In
// command-line mode the exit code is 0 even when the launch fails.
TEST_F(GraFrontCommandLine, WithoutPiddrvBatTheLaunchShows518) {
  DeleteFileA(ws_.bin_file("piddrv.bat").c_str());
  auto p = start(design_file());
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text,
            "Error the file piddrv.bat could not be located or had no read access.  This is a "
            "required file delivered by setup.");
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

}  // namespace
