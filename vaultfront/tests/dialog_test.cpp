// vaultfront's dialog VAULTFRONT on the common frame: the last project, the
// project list of the proj_file that line 5 locates, the question 512 when
// there is none, and how the dialog ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyfile/tests/support/fixture_writer.h"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/params_box.h"
#include "testkit/paths.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"
#include "vaultfront_run.h"

namespace {

namespace ui = testkit::ui;
using vaultfront_test::ends_with_zero;
using vaultfront_test::VaultFrontTest;

// A proj_file laid out by the test's own writer, with the given signature.
void write_proj_file(const std::string& dir, const std::vector<std::string>& names,
                     int32_t signature = 18) {
  kftest::FixtureSpec spec;
  spec.header = kftest::project_header();
  // The tests pass 7 here to get a file that has records but is not accepted as a project list.
  spec.header.signature = signature;
  for (const auto& n : names) spec.records.push_back(kftest::project_record(n));
  testkit::make_dirs(dir);
  kftest::make_fixture(spec).write(dir + "\\proj_file");
}

class VaultDialog : public VaultFrontTest {
 public:
  // Public, unlike listed(), because the prepare functions of the NoList cases call it from
  // outside the class.
  std::string projects_dir() const { return ws_.dir() + "\\projects"; }

 protected:
  // Control 100 is a combo box: this reads its list, while ui::item_text on the same control reads
  // its field. The two are independent, so a project can stand in the field without being listed.
  std::vector<std::string> listed(HWND dlg) const { return ui::combo_items(ui::item(dlg, 100)); }

  // The dialog over a local proj_file of gamma, Beta and alpha: in the file's
  // key order (bytes) Beta comes first, in the list's order (letters) second.
  HWND start_with_three_projects(std::unique_ptr<testkit::Process>& p) {
    set_location(projects_dir());
    // In byte order "B" (0x42) precedes "a" (0x61), so a list that merely kept the key order would
    // start with Beta and fail the sorting test.
    write_proj_file(projects_dir(), {"gamma", "Beta", "alpha"});
    return start_dialog(p);
  }
};

// Follows a project from the list to the batch file: the sorted list, a selection, OK, then the
// command and the stored parameter.
TEST_F(VaultDialog, ListsTheProjectsSortedWithTheLastOneInTheField) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_with_three_projects(p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ") << "line 7, although it is not in the list";
  EXPECT_EQ(ui::item_text(dlg, IDOK), "&OK");
  EXPECT_EQ(ui::item_text(dlg, IDCANCEL), "&Cancel");
  EXPECT_EQ(ui::item_text(dlg, 3), "&Help");
  EXPECT_FALSE(testkit::save_screenshot(dlg, "vaultfront-dialog-filled").empty());

  // Index 1 is Beta in the sorted list; in the order of the records passed to the writer it is
  // Beta as well, so the list check above is what proves the sorting.
  ASSERT_TRUE(ui::combo_select(ui::item(dlg, 100), 1));
  // The dialog belongs to another process, so the field is polled until it shows the selection; OK
  // takes the project from there.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == "Beta"; }, 3000));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(wait_driver_done());
  // The local directory names no node, so this computer's name is expected, and the path gains its
  // closing backslash.
  EXPECT_EQ(archstrt_bat(),
            expected_command(projects_dir() + "\\", testkit::computer_name(), "Beta"));
  EXPECT_EQ(ws_.read_params()[6], "Beta") << "OK stores the project in line 7";
}

TEST_F(VaultDialog, ATypedProjectIsPassedAndAnEmptyOneEndsTheCommandWithTheNode) {
  for (std::string typed : {"typed1", ""}) {
    // OK in the first round stores "typed1" and the location, so the second round starts from the
    // sample again.
    ws_.write_params(testkit::Workstation::sample_params());
    set_location("server:/usr/proj");
    // A marker left by the first round's driver must be gone before the new start, or the wait
    // below could be met by the old run.
    DeleteFileA(ws_.bin_file("archdrv.done").c_str());
    auto p = start();
    HWND dlg = wait_dialog(*p);
    ASSERT_NE(dlg, nullptr);
    answer_list_question(*p, IDYES);
    // The question blocks the dialog, so typing has to wait until the dialog takes input again
    // after the answer.
    ASSERT_TRUE(ui::wait_takes_input(dlg));
    ui::set_item_text(dlg, 100, typed);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(wait_driver_done()) << "'" << typed << "'";
    EXPECT_EQ(archstrt_bat(), expected_command("/usr/proj/", "server", typed));
    // The order is that of the driver's arguments; the bin directory is missing because it is part
    // of the command itself.
    std::vector<std::string> args{"c:\\qarn\\exe", "c:\\qarn\\resource", "english", "/usr/proj/",
                                  "server"};
    // The project is last and is not replaced by "-" when empty, so the driver gets five arguments
    // instead of six and the first five keep their places.
    if (!typed.empty()) args.push_back(typed);
    EXPECT_EQ(driver_args(), args);
    EXPECT_EQ(ws_.read_params()[6], typed);
  }
}

// A location that gives no list, and the answer to the question.
struct NoList {
  const char* name;
  void (*prepare)(VaultDialog& t, std::string& location);
  bool go_on;  // Yes, else No
};

class VaultWithoutAList : public VaultDialog, public ::testing::WithParamInterface<NoList> {};

TEST_P(VaultWithoutAList, AsksWhetherToGoOn) {
  const NoList& c = GetParam();
  std::string location;
  c.prepare(*this, location);
  set_location(location);
  // Taken after set_location(), so that the comparison in the No branch covers the location of
  // this case too.
  auto before = ws_.read_params();
  auto p = start();
  HWND dlg = wait_dialog(*p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ") << "the question comes once the dialog is filled";
  if (!c.go_on) {
    answer_list_question(*p, IDNO);
    ASSERT_TRUE(ends_with_zero(*p));
    expect_nothing_launched();
    EXPECT_EQ(ws_.read_params(), before) << "ntparams.dat is not written";
    auto log = mount_log();
    // Guards back(), which is undefined on an empty log.
    ASSERT_FALSE(log.empty());
    // rfind with position 0 compares just the start of the line, so the number of released mounts
    // is left open. WinMain releases the mounts after the dialog even when no launch was
    // requested.
    EXPECT_EQ(log.back().rfind("unmount_all released=", 0), 0u) << "the mounts are released";
    return;
  }
  answer_list_question(*p, IDYES);
  ASSERT_TRUE(ui::wait_takes_input(dlg));
  // After Yes the dialog remains usable with an empty list, and Cancel still ends it without a
  // launch.
  EXPECT_TRUE(listed(dlg).empty());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  expect_nothing_launched();
}

// Two cases answer No and two answer Yes, so both branches of the test run.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultWithoutAList,
    ::testing::Values(
        NoList{"LocationUnresolved",
               [](VaultDialog& t, std::string& loc) { loc = t.projects_dir() + "\\none"; }, false},
        NoList{"ProjFileMissing",
               [](VaultDialog& t, std::string& loc) {
                 loc = t.projects_dir();
                 // The directory exists but holds no proj_file, unlike the first case, where the
                 // directory itself is absent.
                 testkit::make_dirs(loc);
               },
               true},
        NoList{"ProjFileForeign",
               [](VaultDialog& t, std::string& loc) {
                 loc = t.projects_dir();
                 // The record is an ordinary one; the signature 7 instead of 18 is what makes the
                 // list unavailable.
                 write_proj_file(loc, {"alpha"}, 7);
               },
               false},
        NoList{"ProjFileEmpty",
               [](VaultDialog& t, std::string& loc) {
                 loc = t.projects_dir();
                 // A file with the right signature and no records brings the question too, just
                 // like a missing one.
                 write_proj_file(loc, {});
               },
               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VaultDialog, CancelEndsSilentlyEvenWithoutALocation) {
  auto before = ws_.read_params();
  ASSERT_EQ(before[4], "") << "the sample has no project-list location";
  // The Cancel button and the Escape key must end the dialog in the same way, so both go through
  // the same checks.
  for (bool escape : {false, true}) {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(listed(dlg).empty());
    ui::set_item_text(dlg, 100, "TYPED");
    if (escape) {
      ASSERT_TRUE(ui::press_escape(dlg));
    } else {
      ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    }
    ASSERT_TRUE(ends_with_zero(*p, 5000));
    EXPECT_TRUE(ui::top_windows(p->pid()).empty());
    expect_nothing_launched();
    EXPECT_EQ(ws_.read_params(), before);
  }
}

TEST_F(VaultDialog, AParameterFileThatCannotBeWrittenKeepsTheDialogOpen) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // Another program holds the file open, unshared (under Wine the read-only
  // attribute does not keep the tests' user from writing).
  HANDLE held = CreateFileA(ws_.bin_file("ntparams.dat").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ui::set_item_text(dlg, 100, "UNSAVED");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  // Held until the box has been answered, so that the write is sure to fail, and released before
  // read_params() below, which could not open a file held with share mode 0.
  CloseHandle(held);

  ASSERT_TRUE(ui::wait_takes_input(dlg));
  EXPECT_EQ(ui::item_text(dlg, 100), "UNSAVED") << "the dialog stays open with the input";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
  EXPECT_EQ(ws_.read_params()[6], "LASTPROJ");
}

TEST_F(VaultDialog, HelpWithoutTheHelpFileShowsMessage505) {
  // Declared before the process, so it is destroyed after it and stays in force for the whole run.
  testkit::HelpViewerOff no_viewer;
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "KEPT");
  ASSERT_TRUE(testkit::help_shows_message_505(p->pid(), dlg));

  ASSERT_TRUE(ui::wait_takes_input(dlg));
  EXPECT_EQ(ui::item_text(dlg, 100), "KEPT") << "the dialog keeps its contents";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

TEST_F(VaultDialog, HelpOpensRdbrefHlpAtContext1009AndCancelClosesIt) {
  // Declared before the process so that it outlives it: help_was_closed() is asked after
  // vaultfront has ended.
  testkit::RecordingHelpViewer viewer(ws_.dir());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "KEPT");
  ASSERT_TRUE(testkit::help_opens_context(p->pid(), dlg, viewer, 1009));
  EXPECT_EQ(ui::item_text(dlg, 100), "KEPT") << "the dialog keeps its contents";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_TRUE(testkit::help_was_closed(viewer));
  expect_nothing_launched();
}

TEST_F(VaultDialog, TheCommandLineIsIgnored) {
  auto p = start("SOMEPROJ other");
  HWND dlg = wait_dialog(*p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

TEST_F(VaultDialog, ParametersThatCannotBeLoadedCloseTheDialog) {
  ws_.remove_product_key();
  // start_dialog() is not used, because the box is expected in place of the dialog.
  auto p = start();
  vaultfront_test::expect_box_then_exit(
      *p, "Setup problem",
      "QARN2D product PathName could not be located in the registry. Redeliver product.",
      "information");
  expect_nothing_launched();
}

}  // namespace
