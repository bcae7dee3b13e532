// The dialog's list of graphics project files: only files whose eight lines
// resolve are listed, the stored one is preselected, and its seven settings
// go into the batch file around the driver call.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grafront_run.h"
#include "open_dialog.h"
#include "testkit/files.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::GraFrontTest;
using grafront_test::ends_with;
using grafront_test::kDefaultEntry;

using GraFrontListing = GraFrontTest;

// Needs at least seven lines, in the order of the names. An eighth, the design-file directory, may
// be present and is left out, so the result of good_lines() can be passed whole.
std::string set_lines(const std::vector<std::string>& lines) {
  const char* names[] = {"GEN_RDB", "PID_RDB", "PID_FORMS", "PID_MENUS",
                         "PFD_RDB", "PFD_FORMS", "PFD_MENUS"};
  std::string text;
  for (int i = 0; i < 7; ++i) text += std::string("set ") + names[i] + "=" + lines[i] + "\r\n";
  return text;
}

TEST_F(GraFrontListing, OnlyFilesWhoseLinesAllResolveAreListed) {
  add_node();
  write_gpr("good.gpr", good_lines());
  auto bad = good_lines();
  // One unresolved line out of eight is enough to keep the file off the list; the other seven are
  // still good.
  bad[4] = ws_.dir() + "\\missing";
  write_gpr("bad.gpr", bad);
  auto seven = good_lines();
  seven.pop_back();
  write_gpr("short.gpr", seven);
  write_gpr("held.gpr", good_lines());
  // Share mode 0 makes any other open of held.gpr fail while this handle lives. Its lines are
  // good, so only the failed open can keep it off the list. The handle therefore stays open until
  // the dialog has been filled.
  HANDLE held = CreateFileA((gpr_dir() + "\\held.gpr").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  testkit::write_file(gpr_dir() + "\\notes.txt", "not a project");

  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  CloseHandle(held);
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{kDefaultEntry, "good.gpr"}));
  EXPECT_EQ(ui::list_selection(ui::item(dlg, 110)), 0) << "the default entry is in force";
  EXPECT_EQ(ui::item_text(dlg, 100), design_file());
  EXPECT_TRUE(ui::is_checked(dlg, 205));
  EXPECT_FALSE(ui::is_checked(dlg, 206));
  // The raw control text is compared, not what is drawn: "&&" shows one ampersand and the next "&"
  // underlines the I, so the operator sees P&ID.
  EXPECT_EQ(ui::item_text(dlg, 205), "P&&&ID");
  EXPECT_EQ(ui::item_text(dlg, 101), "&Browse....");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
}

// Three directories that yield no project file: one that has none, one that does not exist and an
// empty setting. Each must leave the default entry alone in the list and a batch file with no
// setlocal block.
TEST_F(GraFrontListing, WithoutProjectFilesOkWritesTheDriverCallAlone) {
  struct Case {
    const char* name;
    std::string gpr_dir;
  } cases[] = {{"no *.gpr", gpr_dir()}, {"unresolved", ws_.dir() + "\\nowhere"}, {"empty", ""}};
  for (const Case& c : cases) {
    auto lines = params();
    lines[3] = c.gpr_dir;
    lines[12] = "stale.gpr";
    ws_.write_params(lines);
    // The marker of the previous case has to go before the next launch, or the wait below could
    // end before this case's driver has run.
    DeleteFileA(ws_.bin_file("piddrv.done").c_str());
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(listed(dlg), (std::vector<std::string>{kDefaultEntry})) << c.name;
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000)) << c.name;
    EXPECT_EQ(batch(), expected_call(design_file()) + "\r\n") << c.name;
    EXPECT_EQ(ws_.read_params()[12], "") << "a project naming no listed file is emptied";
    ASSERT_TRUE(ends_with(*p, 0));
  }
}

TEST_F(GraFrontListing, TheStoredProjectIsPreselectedAndItsSettingsAreWritten) {
  add_node();
  auto good = good_lines();
  write_gpr("good.gpr", good);
  // Files read before and after it, whose lines resolve too but differ.
  for (const char* name : {"a.gpr", "z.gpr"}) {
    auto other = good_lines();
    for (int i = 1; i < 7; ++i) other[i] = ws_.dir() + "\\settings";
    write_gpr(name, other);
  }
  auto lines = params();
  // Stored in capitals while the file is good.gpr, so the preselection has to match without regard
  // to case. The expected index 2 follows from the order: default entry 0, a.gpr 1, good.gpr 2.
  lines[12] = "GOOD.GPR";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  auto entries = listed(dlg);
  ASSERT_EQ(entries, (std::vector<std::string>{kDefaultEntry, "a.gpr", "good.gpr", "z.gpr"}));
  EXPECT_EQ(ui::list_selection(ui::item(dlg, 110)), 2);
  EXPECT_FALSE(testkit::save_screenshot(dlg, "grafront-dialog-filled").empty());
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  // The settings as the file writes them (path specs, not local paths).
  EXPECT_EQ(batch(), "setlocal\r\n" + set_lines(good) + expected_call(design_file()) +
                         "\r\nendlocal\r\n");
  EXPECT_EQ(ws_.read_params()[12], "GOOD.GPR") << "the stored name is kept as it was";
  // The driver ran with the mounts in place: nothing was released.
  for (const std::string& line : mount_log()) EXPECT_EQ(line.find("unmount_all"), std::string::npos);
  ASSERT_TRUE(ends_with(*p, 0));
}

// Names that sort above the default entry do not take its place.
TEST_F(GraFrontListing, TheDefaultEntryIsKnownByItsTextWhereverItSorts) {
  write_gpr("good.gpr", good_lines());
  write_gpr("#a.gpr", good_lines());
  write_gpr("!b.gpr", good_lines());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  auto entries = listed(dlg);
  ASSERT_EQ(entries.size(), 4u);
  HWND list = ui::item(dlg, 110);
  // The position depends on how the list sorts punctuation, so the test takes the selected index
  // and looks up its text instead of expecting a fixed number.
  int selected = ui::list_selection(list);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(entries[selected], kDefaultEntry) << "the default entry is selected wherever it sorts";
  // Picking the entry at the top, a project file, takes it.
  ASSERT_NE(entries[0], kDefaultEntry) << "the test needs a name above the default entry";
  ASSERT_TRUE(ui::list_click(list, 0));
  // Picking a project brings up the Open dialog. It is cancelled here, and the picked project must
  // still be the one that OK writes and stores.
  HWND open = grafront_test::wait_open_dialog(p->pid());
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(ui::click_item(open, IDCANCEL));
  ASSERT_TRUE(ui::wait_gone(open));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  // rfind with position 0 can match only at the start, so this is a prefix test: a batch for the
  // default entry would begin with the driver call instead.
  EXPECT_EQ(batch().rfind("setlocal\r\n", 0), 0u) << "the top entry is a project, not the default";
  EXPECT_EQ(ws_.read_params()[12], entries[0]);
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontListing, ARefusedSettingWritesAndStartsNothing) {
  auto good = good_lines();
  std::string odd = ws_.dir() + "\\set%x";
  // The directory has to exist so that the line resolves and good.gpr is listed and preselected.
  // The refusal then comes from writing the batch file, where a percent sign has a meaning of its
  // own, and not from the listing.
  testkit::make_dirs(odd);
  good[2] = odd;
  write_gpr("good.gpr", good);
  auto lines = params();
  lines[12] = "good.gpr";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(ui::list_selection(ui::item(dlg, 110)), 1);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  // The message has to begin with the refused value in quotes; the wording after it is left open.
  EXPECT_EQ(box->text.rfind("'" + odd + "'", 0), 0u) << box->text;
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

}  // namespace
