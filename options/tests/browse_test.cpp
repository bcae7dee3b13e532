// options' Browse buttons: the directory picker starts at the field's stored
// location, a picked folder goes into the edit, and only OK stores it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/env_text.h"
#include "options_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::OptionsTest;
using options_test::ends_with_zero;

using OptionsBrowse = OptionsTest;

// Controls of the picker window, not of the options dialog: the text showing the folder it stands
// in, and the list of folders to open.
constexpr int kCurrentFolder = 1088;
constexpr int kFolders = 1121;

::testing::AssertionResult same_path(const std::string& shown, const std::string& expected) {
  // Windows paths ignore case, so a spelling that differs only in case still names the same
  // folder.
  if (equal_ignoring_case(shown, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << shown << "' is not '" << expected << "'";
}

// The checks here are EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value. The caller must therefore assert that the handle is not null before using it.
HWND open_picker(DWORD pid, HWND dialog, int browse_button) {
  EXPECT_TRUE(ui::click_item(dialog, browse_button));
  HWND picker = ui::wait_window(pid, "Directory Path");
  EXPECT_NE(picker, nullptr);
  return picker;
}

TEST_F(OptionsBrowse, StartsAtTheStoredPathAndFillsTheEdit) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // The typed path differs from the stored one, so the picker's first folder shows which of the
  // two it was given.
  ui::set_item_text(dlg, 100, "C:\\typed\\elsewhere");

  HWND picker = open_picker(p->pid(), dlg, 101);
  ASSERT_NE(picker, nullptr);
  // The window can be found before its folder text is filled in, so the text is polled first.
  ASSERT_TRUE(testkit::wait_until([&] { return !ui::item_text(picker, kCurrentFolder).empty(); }, 5000));
  EXPECT_TRUE(same_path(ui::item_text(picker, kCurrentFolder), exe_dir()))
      << "the typed text is not where the picker starts";
  ASSERT_TRUE(ui::click_item(picker, IDOK));
  ASSERT_TRUE(ui::wait_gone(picker));
  // The edit is set only after the picker has returned, so its closing alone does not prove that
  // the new text is there.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) != "C:\\typed\\elsewhere"; }, 5000));
  EXPECT_TRUE(same_path(ui::item_text(dlg, 100), exe_dir()));

  // Into a subfolder of the resource path, then OK.
  picker = open_picker(p->pid(), dlg, 111);
  ASSERT_NE(picker, nullptr);
  HWND folders = ui::item(picker, kFolders);
  // Stays -1 until a listed folder contains the word; the list is read again on each poll because
  // it may still be filling.
  int entry = -1;
  ASSERT_TRUE(testkit::wait_until([&] {
    auto items = ui::list_items(folders);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].find("resources") != std::string::npos) entry = static_cast<int>(i);
    }
    return entry >= 0;
  }, 5000));
  ASSERT_TRUE(ui::list_double_click(folders, entry));
  // OK takes the folder the picker stands in, so the move into the subfolder must be complete
  // before it is clicked.
  ASSERT_TRUE(testkit::wait_until([&] {
    return same_path(ui::item_text(picker, kCurrentFolder), resource_dir() + "\\resources");
  }, 5000));
  ASSERT_TRUE(ui::click_item(picker, IDOK));
  ASSERT_TRUE(ui::wait_gone(picker));
  ASSERT_TRUE(testkit::wait_until([&] {
    return same_path(ui::item_text(dlg, 110), resource_dir() + "\\resources");
  }, 5000));

  // Cancel in the picker leaves the edit; Cancel in the dialog stores nothing.
  picker = open_picker(p->pid(), dlg, 121);
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(ui::click_item(picker, IDCANCEL));
  ASSERT_TRUE(ui::wait_gone(picker));
  EXPECT_EQ(ui::item_text(dlg, 120), refdata_dir());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_stored(params());
}

TEST_F(OptionsBrowse, AStoredPathThatDoesNotResolveStartsWhereTheProgramRuns) {
  auto lines = params();
  // Slot 3 belongs to edit 130 and Browse button 131. The folder does not exist, so browse passes
  // a null start and the picker opens in the working directory.
  lines[3] = ws_.dir() + "\\gone";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  HWND picker = open_picker(p->pid(), dlg, 131);
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(testkit::wait_until([&] { return !ui::item_text(picker, kCurrentFolder).empty(); }, 5000));
  EXPECT_TRUE(same_path(ui::item_text(picker, kCurrentFolder), ws_.dir()));
  ASSERT_TRUE(ui::click_item(picker, IDCANCEL));
  ASSERT_TRUE(ui::wait_gone(picker));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

}  // namespace
