// dbfront with a project name on its command line: the driver call in
// pidd.bat, the arguments piddrv.bat receives, the wait for the driver, and
// the values that are refused before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfront_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using CommandLine = DbFrontTest;

TEST_F(CommandLine, WritesPiddBatAndWaitsUntilTheDriverHasEnded) {
  // The hold file exists before dbfront starts and goes only after the checks, so that the driver
  // is still at work while p->running() is tested.
  testkit::write_file(ws_.bin_file("piddrv.hold"), "");
  auto p = start("PROJ1");
  ASSERT_TRUE(testkit::wait_until([&] { return !driver_args().empty(); }, 15000))
      << "the driver did not start";
  // The pause gives a dbfront that does not wait the time to end; without it the next check could
  // pass by chance.
  Sleep(300);
  EXPECT_TRUE(p->running()) << "dbfront ended before the driver";

  std::string pidd = pidd_bat();
  EXPECT_EQ(pidd, expected_call("PROJ1")) << "one line, no line end";
  EXPECT_EQ(driver_args(), expected_args("PROJ1"));
  EXPECT_EQ(ws_.read_params()[6], "LASTPROJ") << "ntparams.dat is not written";

  // The file must go before ends_with_zero, which gives the process only 15 seconds.
  DeleteFileA(ws_.bin_file("piddrv.hold").c_str());
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_TRUE(driver_done()) << "dbfront ended before the driver had finished";
  // The whole log is compared, so a line from QARNMOUNT_unmount_all, which WinMain calls only in
  // dialog mode, would fail here.
  EXPECT_EQ(mount_log(), std::vector<std::string>{"driver piddrv.bat"})
      << "the command-line mode mounts and releases nothing";
}

TEST_F(CommandLine, OnlyTheFirstWordCounts) {
  // Separators: blank, comma, tab, newline; leading ones are skipped.
  for (std::string tail : {"PROJ1,other words", "PROJ1 other", "PROJ1\tother", "PROJ1\nother",
                           " , PROJ1,", "\tPROJ1"}) {
    // The file of the previous round would satisfy the comparison, so each tail has to produce its
    // own.
    DeleteFileA(ws_.bin_file("pidd.bat").c_str());
    auto p = start(tail);
    ASSERT_TRUE(ends_with_zero(*p)) << tail;
    EXPECT_EQ(pidd_bat(), expected_call("PROJ1")) << tail;
  }
}

// Slots 0, 2 and 5 of the file come out as arguments 6, 3 and 4, because the driver takes the
// reference data and the language before the executables path.
TEST_F(CommandLine, EmptyAndBlankLedSlotsArePassedAsDashes) {
  auto params = testkit::Workstation::sample_params();
  params[0] = "";                  // executables path
  // One leading blank is enough for the slot to count as empty, whatever follows it. The dash is
  // set before the values are checked; in the other order the blank would be refused.
  params[2] = " c:\\blank\\led";   // reference data
  params[5] = "";                  // language
  ws_.write_params(params);
  auto p = start("PROJ1");
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(pidd_bat(), ws_.bin() + "\\piddrv.bat " + ws_.bin() +
                            "\\empty.pid DATABASE PROJ1 - - PID - NO - NO c:\\qarn\\resource");
  auto args = driver_args();
  ASSERT_EQ(args.size(), 11u);
  EXPECT_EQ(args[3], "-");
  EXPECT_EQ(args[4], "-");
  EXPECT_EQ(args[6], "-");
  EXPECT_EQ(ws_.read_params(), params) << "the dashes are not stored";
}

// The six lines fill slots 0 to 5, with the language in slot 5. The project comes from the command
// line and the call uses none of the slots after it, so a short file is enough.
TEST_F(CommandLine, AParameterFileShorterThanFourteenLines) {
  // Six lines, the last without a line end: the language still arrives.
  testkit::write_file(ws_.bin_file("ntparams.dat"),
                      "c:\\qarn\\exe\r\nc:\\qarn\\resource\r\nc:\\qarn\\refdata\r\n\r\n\r\ngerman");
  auto p = start("PROJ1");
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(pidd_bat(), expected_call("PROJ1", "PID", "german"));
}

TEST_F(CommandLine, ALongLineIsReadAsTwoSlots) {
  auto params = testkit::Workstation::sample_params();
  params[0] = std::string(255, 'e') + "x";  // 256 characters: "x" becomes line 2
  // The split adds a slot; dropping the last line keeps the number of slots as it was.
  params.pop_back();
  ws_.write_params(params);
  auto p = start("PROJ1");
  ASSERT_TRUE(ends_with_zero(*p));
  auto args = driver_args();
  ASSERT_EQ(args.size(), 11u);
  EXPECT_EQ(args[6], std::string(255, 'e')) << "executables path";
  EXPECT_EQ(args[10], "x") << "resource data path";
  EXPECT_EQ(args[3], "c:\\qarn\\resource") << "reference data path, one line down";
}

struct Refusal {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string tail;     // dbfront's command tail
  std::string refdata;  // line 3 of ntparams.dat
  std::string named;    // what the box names
};

// DbFrontTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RefusedValue : public DbFrontTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedValue, NothingIsWrittenOrStarted) {
  const Refusal& r = GetParam();
  auto params = testkit::Workstation::sample_params();
  params[2] = r.refdata;
  ws_.write_params(params);
  auto p = start(r.tail);
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  // rfind from position 0 is a test for the beginning: the box must open with the quoted value,
  // and the rest of its text is left open.
  EXPECT_EQ(box->text.rfind("'" + r.named + "'", 0), 0u) << box->text;
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  EXPECT_EQ(box->button_texts(), "OK");
  // Checked while the box is still up and again after the program has ended, so neither a write
  // before the question nor one after the answer goes unnoticed.
  expect_nothing_launched();
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RefusedValue,
    ::testing::Values(Refusal{"Quote", "PRO\"J", "c:\\qarn\\refdata", "PRO\"J"},
                      Refusal{"Ampersand", "PROJ&calc", "c:\\qarn\\refdata", "PROJ&calc"},
                      Refusal{"Pipe", "PROJ|more", "c:\\qarn\\refdata", "PROJ|more"},
                      Refusal{"Less", "PROJ<in", "c:\\qarn\\refdata", "PROJ<in"},
                      Refusal{"Greater", "PROJ>out", "c:\\qarn\\refdata", "PROJ>out"},
                      Refusal{"Caret", "PROJ^", "c:\\qarn\\refdata", "PROJ^"},
                      Refusal{"Percent", "%PATH%", "c:\\qarn\\refdata", "%PATH%"},
                      Refusal{"Control", "PRO\x01J", "c:\\qarn\\refdata", "PRO?J"},
                      Refusal{"CarriageReturn", "PROJ\r", "c:\\qarn\\refdata", "PROJ?"},
                      Refusal{"InASlot", "PROJ1", "c:\\ref&del", "c:\\ref&del"},
                      // The console's code page (437) has no euro sign: cmd.exe would
                      // read another character.
                      Refusal{"OutsideTheConsoleCodePage", "PROJ\x80", "c:\\qarn\\refdata",
                              "PROJ\x80"},
                      Refusal{"OutsideTheConsoleCodePageInASlot", "PROJ1", "c:\\ref\x80",
                              "c:\\ref\x80"},
                      // The driver takes each value as one word: a blank would split it.
                      Refusal{"BlankInASlot", "PROJ1", "c:\\ref data", "c:\\ref data"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, AProductRootWithABlankIsRefusedAsTheDriversWord) {
  // A complete bin directory below a root with a blank: only the blank is wrong.
  std::string root = ws_.dir() + "\\ws b\\root\\";
  std::string bin = root + "binnt";
  testkit::make_dirs(bin);
  // piddrv.bat has to be there: the box for a missing driver has the same caption, and it would
  // come before the values are checked.
  for (const char* name : {"ntparams.dat", "piddrv.bat", "empty.pid", "waitfile.exe"}) {
    testkit::copy_file(ws_.bin_file(name), bin + "\\" + name);
  }
  ws_.set_product_root(root);
  auto p = start("PROJ1");
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  // The bin directory is the first value checked, so it is the one the box names.
  EXPECT_EQ(box->text.rfind("'" + bin + "'", 0), 0u) << box->text;
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  // expect_nothing_launched looks only in the bin directory of ws_, so the second directory needs
  // checks of its own.
  EXPECT_FALSE(testkit::file_exists(bin + "\\pidd.bat")) << "pidd.bat was written";
  EXPECT_FALSE(testkit::file_exists(bin + "\\piddrv.args")) << "the driver ran";
  expect_nothing_launched();
}

TEST_F(CommandLine, ProjectNamesOfUpTo255Characters) {
  std::string name255(255, 'p');
  auto p = start(name255);
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(pidd_bat(), expected_call(name255));

  // Files left by the first run would make expect_nothing_launched fail at the end.
  DeleteFileA(ws_.bin_file("pidd.bat").c_str());
  DeleteFileA(ws_.bin_file("piddrv.args").c_str());
  p = start(name255 + "q");
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  // The number is PARAM_SIZE - 1, so another slot size changes this text.
  EXPECT_EQ(box->text, "The project name on the command line is longer than 255 characters.");
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

}  // namespace
