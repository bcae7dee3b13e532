// The forms layer through its probe program: modal nesting, hide and discard,
// the end of the program, message boxes and the file-system list boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formsprobe.rh"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/input_order.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace ui = testkit::ui;
using testkit::wait_until;

namespace {

// Polls rather than reads once, because the probe is another process and handles a click in its
// own time. False when the text has not matched within the timeout, five seconds unless given.
bool text_becomes(HWND form, int id, const std::string& expected, DWORD timeout_ms = 5000) {
  return wait_until([&] { return ui::item_text(form, id) == expected; }, timeout_ms);
}

// Each test gets a probe process of its own, started in a fresh directory that is also its current
// directory, and drives it from outside through window handles.
class FormsProbe : public ::testing::Test {
 protected:
  void SetUp() override { start(testkit::fresh_dir()); }

  // Kept apart from SetUp so that a fixture can fill the directory first and a test can start a
  // second probe. It replaces probe_ and main_, so window handles taken from the earlier probe no
  // longer apply.
  void start(const std::string& cwd) {
    cwd_ = cwd;
    testkit::LaunchOptions options;
    options.cwd = cwd_;
    probe_ = std::make_unique<testkit::Process>("\"" + testkit::bin_path("formsprobe.exe") + "\"", options);
    ASSERT_TRUE(probe_->started());
    main_ = ui::wait_window(pid(), "Forms Probe");
    ASSERT_NE(main_, nullptr);
  }

  DWORD pid() const { return probe_->pid(); }

  // Serves a first showing and a later one alike, as the title is the same; a form that was only
  // hidden comes back with its old handle. The checks are EXPECT because gtest's ASSERT macros
  // need a function returning void, so a caller must itself check for null.
  HWND open_dialog() {
    EXPECT_TRUE(ui::click_item(main_, ID_cmdOpen));
    HWND dialog = ui::wait_window(pid(), "Probe Dialog");
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  bool ends() { return probe_->wait(10000) && probe_->exit_code() == 0; }

  std::string cwd_;
  std::unique_ptr<testkit::Process> probe_;
  HWND main_ = nullptr;
};

TEST_F(FormsProbe, ListSelectionInCodeRaisesClickAndDoubleClickFollowsIt) {
  EXPECT_TRUE(text_becomes(main_, ID_lblEvents, "click two")) << "set_list_index in Form_Load";
  // Entries count from 0, so index 2 is the third one and the event text says "three".
  ASSERT_TRUE(ui::list_double_click(ui::item(main_, ID_lstItems), 2));
  EXPECT_TRUE(text_becomes(main_, ID_lblEvents, "double three"));
  EXPECT_EQ(ui::list_selection(ui::item(main_, ID_lstItems)), 2);
}

TEST_F(FormsProbe, OnlyTheInnermostFormTakesInput) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(ui::is_enabled(main_));
  // The click has to fail at the driver, since the main form is disabled while the dialog is shown
  // over it.
  EXPECT_FALSE(ui::click_item(main_, ID_cmdClose));

  ASSERT_TRUE(ui::click_item(dialog, ID_cmdInner));
  HWND inner = ui::wait_window(pid(), "Probe Inner");
  ASSERT_NE(inner, nullptr);
  // A window can be found before it is ready for input, so the enabled states below are read only
  // after this wait.
  ASSERT_TRUE(ui::wait_takes_input(inner));
  EXPECT_FALSE(ui::is_enabled(dialog));
  EXPECT_FALSE(ui::is_enabled(main_));
  // A form under another is not closed from its frame.
  ui::close_from_system_menu(dialog);
  // Esc on a form without a cancel button does nothing.
  ASSERT_TRUE(ui::press_escape(inner));
  // That nothing happens cannot be polled for. Waiting until the inner form has worked through its
  // posted input gives a wrong reaction time to show before the visibility checks.
  ASSERT_TRUE(ui::wait_posted_input_handled(inner));
  EXPECT_TRUE(ui::is_visible(inner));
  EXPECT_TRUE(ui::is_visible(dialog));

  ASSERT_TRUE(ui::click_item(inner, ID_cmdBack));
  ASSERT_TRUE(ui::wait_gone(inner));
  // Hiding the inner form hands input back by one level: the dialog takes it again while the main
  // form stays disabled.
  EXPECT_TRUE(ui::wait_takes_input(dialog));
  EXPECT_FALSE(ui::is_enabled(main_));
  // Esc presses the dialog's cancel button, which hides it; the main form's Show returns.
  ASSERT_TRUE(ui::press_escape(dialog));
  ASSERT_TRUE(ui::wait_gone(dialog));
  EXPECT_TRUE(text_becomes(main_, ID_lblEvents, "back"));
  EXPECT_TRUE(ui::is_enabled(main_));
}

TEST_F(FormsProbe, HiddenFormKeepsItsControlsAndDiscardedOneLoadsAnew) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ui::item_text(dialog, ID_lblLoads), "loads 1");
  ui::set_item_text(dialog, ID_txtName, "kept text");
  ASSERT_TRUE(ui::click_item(dialog, ID_cmdHide));
  // Hiding alone satisfies wait_gone; the IsWindow check that follows tells a hidden window from a
  // destroyed one.
  ASSERT_TRUE(ui::wait_gone(dialog));
  EXPECT_TRUE(IsWindow(dialog)) << "hidden, not destroyed";

  HWND again = open_dialog();
  // The same handle means that the window was shown again, not made anew, which is why the typed
  // text and the load count are unchanged.
  EXPECT_EQ(again, dialog);
  EXPECT_EQ(ui::item_text(again, ID_txtName), "kept text");
  EXPECT_EQ(ui::item_text(again, ID_lblLoads), "loads 1");

  ui::close_from_system_menu(again);
  EXPECT_TRUE(wait_until([&] { return !IsWindow(again); }, 5000));
  EXPECT_TRUE(text_becomes(main_, ID_lblEvents, "back"));
  EXPECT_TRUE(ui::is_enabled(main_));

  HWND fresh = open_dialog();
  ASSERT_NE(fresh, nullptr);
  // The count goes on from 1 to 2 although the window is new, so it outlives the window; the typed
  // text was held by the old window and went with it.
  EXPECT_EQ(ui::item_text(fresh, ID_lblLoads), "loads 2");
  EXPECT_EQ(ui::item_text(fresh, ID_txtName), "");
}

TEST_F(FormsProbe, EndAndFrameCloseOfTheStartUpFormEndWithHiddenForms) {
  for (bool from_frame : {false, true}) {
    SCOPED_TRACE(from_frame ? "frame close" : "End");
    // The first pass uses the probe from SetUp and ends it, so the second pass needs a new one.
    if (from_frame) start(cwd_);
    HWND dialog = open_dialog();
    // Both other forms are shown once and then hidden, so two loaded but invisible windows exist
    // when the program is told to end. Neither may keep the process alive.
    ASSERT_TRUE(ui::click_item(dialog, ID_cmdInner));
    HWND inner = ui::wait_window(pid(), "Probe Inner");
    ASSERT_TRUE(ui::click_item(inner, ID_cmdBack));
    ASSERT_TRUE(ui::wait_gone(inner));
    ASSERT_TRUE(ui::wait_takes_input(dialog));
    ASSERT_TRUE(ui::click_item(dialog, ID_cmdHide));
    ASSERT_TRUE(text_becomes(main_, ID_lblEvents, "back"));
    ASSERT_TRUE(ui::wait_takes_input(main_));
    if (from_frame) {
      ui::close_from_system_menu(main_);
    } else {
      ASSERT_TRUE(ui::press_escape(main_));
    }
    EXPECT_TRUE(ends());
  }
}

TEST_F(FormsProbe, MessageBoxStandsOverTheFormOnShow) {
  ASSERT_TRUE(ui::click_item(main_, ID_cmdAsk));
  auto box = ui::wait_message_box(pid(), "Probe");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Probe question");
  EXPECT_EQ(box->button_texts(), "Yes|No");
  EXPECT_FALSE(ui::is_enabled(main_));
  // Being owned by the main form keeps the box in front of it.
  EXPECT_EQ(GetWindow(box->hwnd, GW_OWNER), main_);
  ASSERT_TRUE(ui::answer(*box, IDNO));
  // IDNO has the value 7, so the answer No is reported as "answer 7".
  EXPECT_TRUE(text_becomes(main_, ID_lblEvents, "answer 7"));
  EXPECT_TRUE(ui::is_enabled(main_));
}

TEST_F(FormsProbe, OptionButtonsAreExclusive) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(ui::is_checked(dialog, ID_optB));
  // The click goes to a command button, not to optC, so the selection is made by code. With B
  // selected beforehand, the test also shows that the old choice is cleared.
  ASSERT_TRUE(ui::click_item(dialog, ID_cmdPickC));
  EXPECT_TRUE(wait_until([&] { return ui::is_checked(dialog, ID_optC); }, 3000));
  EXPECT_FALSE(ui::is_checked(dialog, ID_optA));
  EXPECT_FALSE(ui::is_checked(dialog, ID_optB));
}

// The help viewer is a program of its own: find its box by the help file it names.
HWND help_viewer_box(const std::string& file) {
  // A lambda converts to the plain callback that EnumWindows takes only if it captures nothing, so
  // the name sought and the result travel through the LPARAM.
  struct Search {
    std::string file;
    HWND found = nullptr;
  } search{file};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        // Only its text: reading a box's icon would capture other tests' boxes.
        if (IsWindowVisible(h) && ui::looks_like_message_box(h) &&
            ui::item_text(h, 0xFFFF).find(s->file) != std::string::npos) {
          s->found = h;
          // FALSE stops the enumeration at the first match; when no window matches, found stays
          // null.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(FormsProbe, F1OpensTheProgramWideHelpFileOnAnyForm) {
  testkit::HelpViewerTurn turn;  // the viewer it starts is the only one
  const std::string file = "formsprobe-f1.hlp";
  ASSERT_TRUE(ui::wait_takes_input(main_));
  ASSERT_TRUE(ui::press_key(main_, VK_F1));
  // A fixed wait, because the absence of a viewer has no event to wait for.
  Sleep(1000);
  EXPECT_EQ(help_viewer_box(file), nullptr) << "no help file yet";

  // The file name is set from the dialog but F1 is pressed on the main form, which shows that the
  // setting belongs to the program and not to one form.
  HWND dialog = open_dialog();
  ui::set_item_text(dialog, ID_txtName, file);
  ASSERT_TRUE(ui::click_item(dialog, ID_cmdHelpFile));
  ASSERT_TRUE(ui::click_item(dialog, ID_cmdHide));
  ASSERT_TRUE(text_becomes(main_, ID_lblEvents, "back"));
  ASSERT_TRUE(ui::wait_takes_input(main_));
  ASSERT_TRUE(ui::press_key(main_, VK_F1));

  HWND box = nullptr;
  ASSERT_TRUE(wait_until([&] { return (box = help_viewer_box(file)) != nullptr; }, 10000))
      << "the help viewer was asked for " << file;
  DWORD viewer_pid = 0;
  GetWindowThreadProcessId(box, &viewer_pid);
  EXPECT_NE(viewer_pid, pid());
  ASSERT_TRUE(ui::click_item(box, IDNO));
  // The viewer was started for this test: it goes with it.
  if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, viewer_pid)) {
    // The answer No may already be ending the viewer, so it gets three seconds to finish before it
    // is terminated.
    if (WaitForSingleObject(viewer, 3000) != WAIT_OBJECT_0) TerminateProcess(viewer, 1);
    CloseHandle(viewer);
  }
}

class FileSystemLists : public FormsProbe {
 protected:
  // Does not call the base SetUp: the tree must be complete before the probe starts there and its
  // lists read the directory.
  void SetUp() override {
    std::string dir = testkit::fresh_dir();
    testkit::make_dirs(dir + "\\alpha\\deeper");
    // The capital matters: in plain byte order "Beta" would come before "alpha", so the expected
    // order alpha, Beta holds only if case is ignored.
    testkit::make_dirs(dir + "\\Beta");
    testkit::write_file(dir + "\\y.dat", "y");
    testkit::write_file(dir + "\\X.txt", "x");
    testkit::write_file(dir + "\\alpha\\inside.txt", "i");
    testkit::write_file(dir + "\\secret.txt", "h");
    SetFileAttributesA((dir + "\\secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    start(dir);
    dialog_ = open_dialog();
    ASSERT_NE(dialog_, nullptr);
  }

  std::vector<std::string> dir_entries() { return ui::list_items(ui::item(dialog_, ID_dirProbe)); }
  std::vector<std::string> file_entries() { return ui::list_items(ui::item(dialog_, ID_filProbe)); }
  // Position of the topmost entry with exactly this name, or -1. Ancestors stand above
  // subdirectories, so an ancestor of the same name would be found first.
  int entry_index(const std::string& name) {
    auto entries = dir_entries();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

  HWND dialog_ = nullptr;
};

TEST_F(FileSystemLists, StartAtTheCurrentDirectory) {
  EXPECT_EQ(ui::item_text(dialog_, ID_txtPath), cwd_);
  auto entries = dir_entries();
  // At least the root, the directory shown and its two subdirectories.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries.front(), cwd_.substr(0, 3)) << "the root first";
  // The directory shown, then its subdirectories sorted without regard to case.
  std::string last = cwd_.substr(cwd_.rfind('\\') + 1);
  EXPECT_EQ(std::vector<std::string>(entries.end() - 3, entries.end()),
            (std::vector<std::string>{last, "alpha", "Beta"}));
  EXPECT_EQ(file_entries(), (std::vector<std::string>{"X.txt", "y.dat"})) << "no hidden file, no directory";
  // The test directory is expected on drive z:. Only two characters are compared because a label
  // or share name may follow them.
  EXPECT_EQ(ui::item_text(dialog_, ID_lblDrive).substr(0, 2), "z:");
  EXPECT_FALSE(testkit::save_screenshot(dialog_, "formsprobe-lists").empty());
}

TEST_F(FileSystemLists, DoubleClickMovesAndRaisesChange) {
  ASSERT_TRUE(ui::list_double_click(ui::item(dialog_, ID_dirProbe), entry_index("alpha")));
  ASSERT_TRUE(text_becomes(dialog_, ID_txtPath, cwd_ + "\\alpha"));
  EXPECT_EQ(dir_entries().back(), "deeper");
  EXPECT_EQ(file_entries(), (std::vector<std::string>{"inside.txt"}));

  ASSERT_TRUE(ui::list_click(ui::item(dialog_, ID_filProbe), 0));
  EXPECT_TRUE(text_becomes(dialog_, ID_txtFile, "inside.txt"));

  // Up again through the entry of the directory above.
  std::string last = cwd_.substr(cwd_.rfind('\\') + 1);
  // With alpha shown, the starting directory is one of the open entries above it.
  ASSERT_TRUE(ui::list_double_click(ui::item(dialog_, ID_dirProbe), entry_index(last)));
  EXPECT_TRUE(text_becomes(dialog_, ID_txtPath, cwd_));
}

TEST_F(FileSystemLists, PathsAndDrivesThatCannotBeReachedAreRefused) {
  struct Case {
    std::string go;
    int button;
    std::string result;
  };
  DWORD drives = GetLogicalDrives();
  char absent = 0;
  for (char c = 'y'; c > 'c'; --c) {
    // Bit 0 of the mask stands for drive a, so 'y' is tested at bit 24. The search runs from y
    // down to d and takes the first letter without a drive.
    if (!(drives & (1u << (c - 'a')))) {
      absent = c;
      break;
    }
  }
  ASSERT_NE(absent, 0);
  std::vector<Case> cases = {
      {cwd_ + "\\missing", ID_cmdGo, "refused"},
      {cwd_ + "\\X.txt", ID_cmdGo, "refused"},
      {std::string(1, absent) + ":\\", ID_cmdGo, "refused"},
      {std::string(1, absent), ID_cmdDrive, "drive refused"},
      {"", ID_cmdDrive, "drive refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.go);
    // Cleared before each case, or the "refused" left by the case before would satisfy the wait at
    // once.
    ui::set_item_text(dialog_, ID_lblResult, "");
    ui::set_item_text(dialog_, ID_txtGo, c.go);
    ASSERT_TRUE(ui::click_item(dialog_, c.button));
    EXPECT_TRUE(text_becomes(dialog_, ID_lblResult, c.result));
    EXPECT_EQ(ui::item_text(dialog_, ID_txtPath), cwd_) << "no Change";
  }
  // A relative path starts at the current directory.
  ui::set_item_text(dialog_, ID_txtGo, "Beta");
  ASSERT_TRUE(ui::click_item(dialog_, ID_cmdGo));
  EXPECT_TRUE(text_becomes(dialog_, ID_txtPath, cwd_ + "\\Beta"));
  EXPECT_EQ(ui::item_text(dialog_, ID_lblResult), "went");
}

TEST_F(FileSystemLists, ChosenDriveRaisesChangeOnce) {
  // The drive list's Change points the directory list at that drive's current directory.
  ui::set_item_text(dialog_, ID_txtGo, "C:\\windows");
  // Only the first character of the text counts for the drive list, so "C:\windows" chooses c: and
  // the rest is ignored. The path is therefore checked only as far as "C:\".
  ASSERT_TRUE(ui::click_item(dialog_, ID_cmdDrive));
  ASSERT_TRUE(text_becomes(dialog_, ID_lblResult, "drive ok"));
  EXPECT_EQ(ui::item_text(dialog_, ID_lblDrive).substr(0, 2), "c:");
  EXPECT_EQ(ui::item_text(dialog_, ID_txtPath).substr(0, 3), "C:\\");

  // Picked from the list by the user: back to z:, whose current directory is the probe's.
  HWND drives = ui::item(dialog_, ID_drvProbe);
  auto names = ui::combo_items(drives);
  int z = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with "z:", whatever label follows.
    if (names[i].rfind("z:", 0) == 0) z = static_cast<int>(i);
  }
  ASSERT_GE(z, 0);
  ASSERT_TRUE(ui::combo_select(drives, z));
  EXPECT_TRUE(text_becomes(dialog_, ID_txtPath, cwd_));
  EXPECT_EQ(ui::item_text(dialog_, ID_lblDrive), names[static_cast<size_t>(z)]);
}

}  // namespace
