// The file and directory pickers in a program of their own (picker_probe),
// driven through their dialogs as an operator would.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fileopen_ids.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;

// What the probe printed: the picker's result, the caller's buffer and the
// current directory before and after the call.
struct Report {
  // Stays -1 when the output has no result line, which keeps a missing result apart from the
  // picker's 0 for nothing chosen.
  int result = -1;
  std::string buffer;
  std::string cwd_before;
  std::string cwd_after;
};

// A test calls start, works the dialog from outside, then calls report, which waits for the probe
// to end. A further start in the same test must come after that report, since it replaces probe_
// and uses the same output file.
class Picker : public ::testing::Test {
 protected:
  Picker() : dir_(testkit::fresh_dir()) {
    testkit::make_dirs(dir_ + "\\sub");
    testkit::write_file(dir_ + "\\drawing.pid", "pid");
    testkit::write_file(dir_ + "\\notes.txt", "txt");
  }

  // Starts the probe in the test's directory with these arguments; when a
  // title is given, waits for the dialog so titled.
  HWND start(const std::string& args, const char* title) {
    // The probe's current directory is the test's own, which gives report a known value to check
    // and gives the directory picker its place to start when no initial directory is passed.
    testkit::LaunchOptions o;
    o.cwd = dir_;
    o.stdout_file = dir_ + "\\probe.out";
    // The program's path is quoted in case it contains blanks. The arguments are appended as they
    // stand, so a caller has to write an empty one as a pair of quotes.
    probe_ = std::make_unique<testkit::Process>(
        "\"" + testkit::bin_path("picker_probe.exe") + "\" " + args, o);
    EXPECT_TRUE(probe_->started());
    if (!title) return nullptr;
    // The search is limited to the probe's process and to #32770, the window class of Windows
    // dialogs, so another window with the same title is not taken for the picker.
    HWND dlg = ui::wait_window(probe_->pid(), title, ui::kDefaultTimeout, "#32770");
    EXPECT_NE(dlg, nullptr) << "no dialog titled " << title;
    return dlg;
  }

  // Once the probe has ended.
  Report report() {
    // The output is read only after the probe has ended, when it is complete. Exit code 0 also
    // shows that the probe accepted its arguments, as it returns 2 for bad ones.
    Report r;
    EXPECT_TRUE(probe_->wait(10000)) << "the probe did not end";
    EXPECT_EQ(probe_->exit_code(), 0u);
    std::map<std::string, std::string> values;
    for (const auto& line : testkit::read_lines(dir_ + "\\probe.out")) {
      // The cut is at the first "=", so a path containing that character stays whole:
      // "buffer=C:\a=b" gives the key "buffer" and the value "C:\a=b".
      auto eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (values.count("result")) r.result = std::stoi(values["result"]);
    r.buffer = values["buffer"];
    r.cwd_before = values["cwd before"];
    r.cwd_after = values["cwd after"];
    // These two checks run for every report, whether a choice was made or cancelled: the picker
    // may move about while it is open but must restore the directory.
    EXPECT_EQ(r.cwd_before, dir_);
    EXPECT_EQ(r.cwd_after, r.cwd_before) << "the picker changed the current directory";
    return r;
  }

  // Nothing chosen: 0 and the buffer as the probe set it.
  void expect_nothing_chosen() {
    // Needs a buffer of at least 10 bytes, because the probe cuts "UNCHANGED" to fit a smaller
    // one.
    Report r = report();
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.buffer, "UNCHANGED");
  }

  std::string dir_;
  std::unique_ptr<testkit::Process> probe_;
};

// ---- the directory picker ------------------------------------------------

class DirectoryPicker : public Picker {
 protected:
  // An initial directory of "-" reaches the picker as a null pointer.
  HWND start_dir(const std::string& initial, std::size_t buffer_size = 256) {
    return start("dir " + std::to_string(buffer_size) + " " + initial, "Directory Path");
  }

  static std::string shown_folder(HWND dlg) { return ui::item_text(dlg, FILEOPEN_FOLDER_LABEL); }

  // Double-clicks the folder list's entry for the folder and waits until the
  // dialog shows it as current.
  static bool open_folder(HWND dlg, const std::string& name) {
    HWND list = ui::item(dlg, FILEOPEN_FOLDER_LIST);
    auto entries = ui::list_items(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The list shows a folder's name in square brackets, so "sub" is looked up as "[sub]".
      if (entries[i] != "[" + name + "]") continue;
      // The folder shown is noted before the double-click and the wait is for it to change.
      // Without the wait, OK could be pressed while the dialog still stood in the old folder.
      std::string before = shown_folder(dlg);
      return ui::list_double_click(list, static_cast<int>(i)) &&
             testkit::wait_until([&] { return shown_folder(dlg) != before; }, 5000);
    }
    ADD_FAILURE() << "no entry [" << name << "]";
    return false;
  }
};

TEST_F(DirectoryPicker, OffersOnlyFoldersAndDrivesAndCancelChoosesNothing) {
  HWND dlg = start_dir(dir_);
  ASSERT_NE(dlg, nullptr);
  // The controls that deal with files are all disabled, so the choice can be made only through
  // folders and drives.
  for (int id : {FILEOPEN_NAME_EDIT, FILEOPEN_FILE_LIST, FILEOPEN_TYPES, FILEOPEN_READ_ONLY}) {
    EXPECT_FALSE(ui::is_enabled(ui::item(dlg, id))) << id << " can be used";
  }
  for (int id : {FILEOPEN_FOLDER_LIST, FILEOPEN_DRIVES, IDOK, IDCANCEL, FILEOPEN_NETWORK}) {
    EXPECT_TRUE(ui::is_enabled(ui::item(dlg, id))) << id << " cannot be used";
  }
  EXPECT_FALSE(ui::is_visible(ui::item(dlg, FILEOPEN_READ_ONLY)));
  EXPECT_EQ(ui::item_text(dlg, FILEOPEN_NAME_LABEL), "File &Name:");
  EXPECT_EQ(ui::item_text(dlg, FILEOPEN_NETWORK), "Net&work...");

  // Moving into a folder, then Cancel: nothing chosen, and the process is
  // back in the directory it started in.
  ASSERT_TRUE(open_folder(dlg, "sub"));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  expect_nothing_chosen();
}

TEST_F(DirectoryPicker, AFolderOpenedThenOkIsReturned) {
  HWND dlg = start_dir(dir_);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(open_folder(dlg, "sub"));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  Report r = report();
  EXPECT_NE(r.result, 0);
  EXPECT_EQ(r.buffer, dir_ + "\\sub");
}

TEST_F(DirectoryPicker, AFolderHoldingASubfolderNamedPathIsReturnedItself) {
  // The dummy name the dialog's OK is given must not open the subfolder.
  struct Case {
    const char* folder;
    const char* subfolder;
  } cases[] = {{"upper", "PATH"}, {"lower", "path"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subfolder);
    std::string folder = dir_ + "\\" + c.folder;
    testkit::make_dirs(folder + "\\" + c.subfolder + "\\inner");
    HWND dlg = start_dir(folder);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    Report r = report();
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.buffer, folder);
  }
}

// The "-" gives the picker a null initial directory, and the probe was started in dir_, so OK at
// once must return dir_.
TEST_F(DirectoryPicker, WithoutAnInitialDirectoryItStartsInTheCurrentOne) {
  HWND dlg = start_dir("-");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  Report r = report();
  EXPECT_NE(r.result, 0);
  EXPECT_EQ(r.buffer, dir_);
}

// The result has no trailing backslash even for a root, the same form in which
// folder_of_picked_name returns "C:" for "C:\PATH".
TEST_F(DirectoryPicker, TheRootOfCIsTheDriveAlone) {
  HWND dlg = start_dir("C:\\");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  Report r = report();
  EXPECT_NE(r.result, 0);
  EXPECT_EQ(r.buffer, "C:");
}

TEST_F(DirectoryPicker, AFolderLongerThanTheBufferIsNotCut) {
  // The folder with its terminator fits exactly; one byte less and nothing is
  // copied (a cut path would name another folder).
  for (std::size_t size : {dir_.size() + 1, dir_.size()}) {
    HWND dlg = start_dir(dir_, size);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    Report r = report();
    if (size > dir_.size()) {
      EXPECT_NE(r.result, 0);
      EXPECT_EQ(r.buffer, dir_);
    } else {
      EXPECT_EQ(r.result, 0);
      // The probe wrote its marker with snprintf, which keeps at most size - 1 characters: a
      // 6-byte buffer would hold "UNCHA". From 10 bytes up the whole word is expected.
      EXPECT_EQ(r.buffer, std::string("UNCHANGED").substr(0, size - 1));
    }
  }
}

// ---- the file picker -----------------------------------------------------

// The explorer-style Open dialog's name field (an edit inside a ComboBoxEx).
constexpr int NAME_FIELD = 1148;
// The same dialog's file type combo box, whose entries are the descriptions from the filter list.
constexpr int TYPES = 1136;

class FilePicker : public Picker {
 protected:
  // The pattern goes onto the command line unchanged, with "-" for a null pointer. The initial
  // directory is dir_ in every file test.
  HWND start_file(const std::string& pattern, std::size_t buffer_size = 256) {
    return start("file " + std::to_string(buffer_size) + " " + dir_ + " " + pattern, "Open");
  }

  static HWND name_edit(HWND dlg) {
    HWND h = ui::item(dlg, NAME_FIELD);
    // The control with the known id is only the outer combo box, so the walk goes down through
    // first children until it meets the Edit window. It returns null when a window has no children
    // left.
    while (h && ui::class_name(h) != "Edit") {
      auto below = ui::children(h);
      h = below.empty() ? nullptr : below.front();
    }
    return h;
  }

  static std::vector<std::string> types(HWND dlg) { return ui::combo_items(ui::item(dlg, TYPES)); }

  // Types a name and presses Open.
  static bool open(HWND dlg, const std::string& name) {
    // True means only that the name was entered and the button pressed. The dialog may still
    // refuse the name and stay open, as it does for a missing folder.
    HWND edit = name_edit(dlg);
    if (!edit) return false;
    ui::set_text(edit, name);
    return ui::click_item(dlg, IDOK);
  }
};

// The null and the empty pattern reach the picker as different arguments but must look the same to
// the operator: one file type, and "*" in the name field.
TEST_F(FilePicker, WithoutAPatternAllFilesAreOfferedAlone) {
  // "-" is no pattern at all, "\"\"" an empty one.
  for (std::string pattern : {"-", "\"\""}) {
    HWND dlg = start_file(pattern);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(types(dlg), (std::vector<std::string>{"All Files (*.*)"})) << pattern;
    ASSERT_NE(name_edit(dlg), nullptr);
    EXPECT_EQ(ui::text(name_edit(dlg)), "*") << pattern;
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    expect_nothing_chosen();
  }
}

TEST_F(FilePicker, APatternIsOfferedFirstAndANewNameInAnExistingFolderIsReturned) {
  HWND dlg = start_file("*.pid;*.dgn");
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(types(dlg),
            (std::vector<std::string>{"Selected Files (*.pid;*.dgn)", "All Files (*.*)"}));
  EXPECT_EQ(ui::combo_selection(ui::item(dlg, TYPES)), 0);
  ASSERT_NE(name_edit(dlg), nullptr);
  EXPECT_EQ(ui::text(name_edit(dlg)), "*.pid;*.dgn");
  // No new.pid exists in dir_. The picker still returns it, so a caller can't take a result of 1
  // as proof that the file is there.
  ASSERT_TRUE(open(dlg, "new.pid"));
  Report r = report();
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.buffer, dir_ + "\\new.pid");
}

TEST_F(FilePicker, AnExistingFileInAnotherFolderIsReturned) {
  testkit::write_file(dir_ + "\\sub\\inner.dgn", "dgn");
  HWND dlg = start_file("*.pid;*.dgn");
  ASSERT_NE(dlg, nullptr);
  // The name is typed relative to the folder the dialog shows, and the caller gets the full path.
  ASSERT_TRUE(open(dlg, "sub\\inner.dgn"));
  Report r = report();
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.buffer, dir_ + "\\sub\\inner.dgn");
}

TEST_F(FilePicker, ANameInAMissingFolderIsRefusedByTheDialog) {
  HWND dlg = start_file("*.pid");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(open(dlg, "nofolder\\new.pid"));
  auto box = ui::wait_message_box(probe_->pid());
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find("Path does not exist"), std::string::npos) << box->text;
  ASSERT_TRUE(ui::answer(*box, IDOK));
  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays";
  // A modal message box disables its owner while it is up, so Cancel has to wait until the dialog
  // takes input again.
  ASSERT_TRUE(ui::wait_takes_input(dlg));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  expect_nothing_chosen();
}

TEST_F(FilePicker, APathLongerThanTheBufferIsNotCut) {
  std::string chosen = dir_ + "\\drawing.pid";
  for (std::size_t size : {chosen.size() + 1, chosen.size()}) {
    HWND dlg = start_file("*.pid", size);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(open(dlg, "drawing.pid"));
    Report r = report();
    if (size > chosen.size()) {
      EXPECT_EQ(r.result, 1);
      EXPECT_EQ(r.buffer, chosen);
    } else {
      EXPECT_EQ(r.result, 0);
      // The marker needs no cutting here, unlike in the directory test: "\drawing.pid" alone has
      // 12 characters, so even the smaller buffer holds all of "UNCHANGED".
      EXPECT_EQ(r.buffer, "UNCHANGED");
    }
  }
}

TEST_F(FilePicker, APatternOver108CharactersShowsNothing) {
  // "*." and 106 letters make 108 characters, the longest pattern accepted. The second start adds
  // one more and passes no title, since no dialog is expected.
  std::string longest = "*." + std::string(106, 'p');
  HWND dlg = start_file(longest);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(types(dlg), (std::vector<std::string>{"Selected Files (" + longest + ")",
                                                  "All Files (*.*)"}));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  expect_nothing_chosen();

  start("file 256 " + dir_ + " " + longest + "p", nullptr);
  bool shown = false;
  testkit::wait_until(
      [&] {
        // The windows are looked at before the process is, on every poll, and shown stays true
        // once set, so a window that closes again still counts. The polling ends with the probe,
        // or after 10 seconds.
        if (!ui::top_windows(probe_->pid()).empty()) shown = true;
        return !probe_->running();
      },
      10000);
  EXPECT_FALSE(shown) << "a window was shown";
  expect_nothing_chosen();
}

}  // namespace
