// The utility dialogs where machine-wide things take part, under the registry
// lock that this test program holds: IndexCells (offered only with a
// MicroStation key), utilpick in the root of drive C:, and a drive that is
// listed but cannot be reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "microstation_keys.h"
#include "session.h"
#include "testkit/files.h"
#include "testkit/input_order.h"
#include "testkit/paths.h"

namespace {

using namespace utilpick_test;
using Lines = std::vector<std::string>;

// One of MicroStation's install keys, for the time of a test.
struct MicroStationKey : MicroStationKeys {
  // The arguments stand for the Bentley key and the Norvane key, in that order, so only the second
  // is asked for. Either one is enough for IndexCells to appear in the tool list.
  MicroStationKey() : MicroStationKeys(false, true) {}
};

// Four outcomes in one dialog: the default path, an empty path, a path that is refused and a typed
// path. The key is declared before the session, so it is destroyed after it.
TEST(UtilityLocked, IndexCellsStartsItsCommandHiddenWithThePath) {
  MicroStationKey key;
  testkit::ToolsBin bin(testkit::fresh_dir() + "\\bin");
  std::string refdata = testkit::fresh_dir("refdata");
  std::string rdb = refdata + "\\exd\\qarn2d\\rdb";
  testkit::make_dirs(rdb);
  // The third line of ntparams.dat names the reference data directory; "a" and "b" only fill the
  // two lines before it. The dialog is expected to add \exd\qarn2d\rdb to that directory by
  // itself.
  testkit::write_file(bin.file("ntparams.dat"), "a\r\nb\r\n" + refdata + "\r\n");
  Session session;
  ASSERT_TRUE(session.start(bin.utilpick(), bin.dir()));
  HWND index = session.open("IndexCells", "Index Cells");
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(ui::style(index) & WS_THICKFRAME) << "sizable";
  EXPECT_EQ(ui::item_text(index, ID_path_fraPath), "Qarn 2D Application RDB Path");
  EXPECT_EQ(ui::item_text(index, ID_path_txtPath), rdb);
  auto record = run_command(bin, index, ID_path_Command1, "indexme");
  EXPECT_EQ(record.words, Lines{rdb});
  EXPECT_EQ(record.console, "hidden");
  EXPECT_EQ(record.cwd, bin.dir());
  // An empty path is not refused: the command still runs, but with no argument at all, not even an
  // empty quoted one, which is why the raw tail is compared too.
  ui::set_item_text(index, ID_path_txtPath, "");
  record = run_command(bin, index, ID_path_Command1, "indexme");
  EXPECT_TRUE(record.words.empty());
  EXPECT_EQ(record.tail, "");

  // The space makes this path unacceptable. OK must answer with a box that quotes the path, and
  // the dialog must stay usable for the next try.
  ui::set_item_text(index, ID_path_txtPath, "c:\\two words");
  ASSERT_TRUE(ui::click_item(index, ID_path_Command1));
  auto box = ui::wait_message_box(session.pid(), "Index Cells");
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find("c:\\two words"), std::string::npos) << box->text;
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ui::set_item_text(index, ID_path_txtPath, "c:\\rdb");
  EXPECT_EQ(run_command(bin, index, ID_path_Command1, "indexme").words, Lines{"c:\\rdb"});
  // The three records come from the default path, the empty path and c:\rdb. A start for the
  // refused path would make it four.
  EXPECT_EQ(bin.records("indexme").size(), 3u) << "the refused OK started nothing";
}

// utilpick and the commands in C:\, removed again afterwards.
class RootBin {
 public:
  RootBin() : bin_("C:\\") {}
  // Results of the deletions are ignored, because most of the names tried were never created. The
  // member bin_ is still alive while this body runs, so it can supply the paths.
  ~RootBin() {
    for (const char* name : {"utilpick.exe", "cmdrecord.exe"}) DeleteFileA(bin_.file(name).c_str());
    for (const char* command : testkit::ToolsBin::kCommands) {
      DeleteFileA(bin_.file(std::string(command) + ".bat").c_str());
      for (const char* kind : {".rec", ".claim"}) {
        // Covers runs 1 to 9 of each command, for example mscode.1.rec and mscode.1.claim. A test
        // that runs one command more often than that must raise the limit.
        for (int n = 1; n < 10; ++n) DeleteFileA(bin_.file(std::string(command) + "." + std::to_string(n) + kind).c_str());
      }
    }
  }
  testkit::ToolsBin& bin() { return bin_; }

 private:
  testkit::ToolsBin bin_;
};

// The root object comes before the session so that its files are deleted after the session has
// gone; Windows does not delete an executable that is still running.
TEST(UtilityLocked, AtADriveRootTheCommandsAreFoundThere) {
  RootBin root;
  testkit::ToolsBin& bin = root.bin();
  // The working directory is kept apart from C:\, so a command that starts must have been found
  // beside the program and not through the current directory.
  std::string work = testkit::fresh_dir();
  testkit::write_file(work + "\\projname.dat", "P1\r\n");
  Session session;
  ASSERT_TRUE(session.start(bin.utilpick(), work));

  HWND mscode = session.open("MSCode", "MSCode");
  ASSERT_NE(mscode, nullptr);
  EXPECT_EQ(run_command(bin, mscode, ID_proj_cmdOK, "mscode").words, Lines{"P1"});
  // Each dialog is left before the next is opened, since the main form takes no input while a tool
  // dialog is on show.
  ASSERT_TRUE(session.leave(mscode, ID_proj_cmdCancel));

  HWND trove = session.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  // The root keeps its backslash here: the word is "C:\", not "C:", which would mean the current
  // directory of that drive.
  EXPECT_EQ(run_command(bin, trove, ID_proj_cmdOK, "trove2d").words, Lines{"C:\\"});
  ASSERT_TRUE(session.leave(trove, ID_proj_cmdCancel));

  HWND schema = session.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr);
  // The extra parentheses keep the comma inside the braces from being read as a separator of macro
  // arguments.
  EXPECT_EQ(run_command(bin, schema, ID_path_Command1, "mkschlst").words, (Lines{"C:\\", work}));
  ASSERT_TRUE(session.leave(schema, ID_path_Command2));

  HWND prep = session.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  auto record = run_command(bin, prep, ID_ldf_cmdOK, "ldfprep");
  // Both directory words end in a backslash, unlike the working directory passed to mkschlst
  // above. P1 again comes from projname.dat in the working directory.
  EXPECT_EQ(record.words, (Lines{"P1", work + "\\", work + "\\", "1"}));
  EXPECT_EQ(record.cwd, work);
}

// A drive letter that the drive lists show but that leads nowhere.
class UnreachableDrive {
 public:
  // In the drive mask bit 0 is A, so 'e' is tested with bit 4. The first free letter from e to x
  // is taken; if there is none, letter_ stays 0 and nothing is defined.
  UnreachableDrive() {
    DWORD drives = GetLogicalDrives();
    for (char c = 'e'; c < 'y'; ++c) {
      if (!(drives & (1u << (c - 'a')))) {
        letter_ = c;
        break;
      }
    }
    std::string name = {letter_, ':'};
    // The letter is mapped to a target that does not exist, so the system lists the drive but any
    // attempt to open it fails.
    defined_ = letter_ && DefineDosDeviceA(0, name.c_str(), "Z:\\no\\such\\place\\at\\all");
  }
  ~UnreachableDrive() {
    // The mapping outlives the process unless it is removed, so it is undone here, but only if the
    // constructor made it.
    if (defined_) DefineDosDeviceA(DDD_REMOVE_DEFINITION, std::string{letter_, ':'}.c_str(), nullptr);
  }
  // Must be checked before letter() is used, because the letter may be set even though the
  // definition failed.
  bool defined() const { return defined_; }
  char letter() const { return letter_; }

 private:
  char letter_ = 0;
  bool defined_ = false;
};

// Compares the first character exactly, so the letter must be given in lower case as the list
// shows it; any text after it is ignored. Returns -1 if no entry matches.
int entry_of(HWND combo, char letter) {
  auto names = ui::combo_items(combo);
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty() && names[i][0] == letter) return static_cast<int>(i);
  }
  return -1;
}

// Moves the drive list to another drive first; the directory list follows.
void choose_drive(HWND dialog, int drive_id, int dir_id, char letter) {
  HWND combo = ui::item(dialog, drive_id);
  int entry = entry_of(combo, letter);
  ASSERT_GE(entry, 0) << letter;
  ASSERT_TRUE(ui::combo_select(combo, entry));
  // The directory list is refilled by the program after the choice, so it is polled. Its first
  // entry starts with the drive, and "C:\" counts as 'c'.
  ASSERT_TRUE(wait_until(
      [&] {
        auto entries = ui::list_items(ui::item(dialog, dir_id));
        return !entries.empty() && std::tolower(static_cast<unsigned char>(entries.front()[0])) == letter;
      },
      5000));
}

// Picks the unreachable drive: the box, then the drive list back on a drive
// that the directory list shows.
void pick_unreachable(Session& session, HWND dialog, int drive_id, int dir_id, char letter, const std::string& text,
                      const std::string& title, char back_to) {
  HWND combo = ui::item(dialog, drive_id);
  int entry = entry_of(combo, letter);
  ASSERT_GE(entry, 0) << "the drive is listed";
  // The full entry is read before the choice, because the box must quote it as listed and the
  // selection changes afterwards.
  std::string name = ui::combo_items(combo)[static_cast<size_t>(entry)];
  ASSERT_TRUE(ui::combo_select(combo, entry));
  auto box = ui::wait_message_box(session.pid(), title);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Drive " + name + text);
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  EXPECT_EQ(box->button_texts(), "OK");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ui::wait_takes_input(dialog));
  // A second box would come before the dialog had handled an input posted now.
  ASSERT_TRUE(ui::wait_posted_input_handled(dialog));
  // A timeout of 0 looks just once, which is enough only because the wait above has let the dialog
  // finish its work.
  EXPECT_FALSE(ui::wait_message_box(session.pid(), title, 0)) << "one box per choice";
  HWND dirs = ui::item(dialog, dir_id);
  int selected = ui::combo_selection(combo);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(ui::combo_items(combo)[static_cast<size_t>(selected)][0], back_to);
  auto entries = ui::list_items(dirs);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(std::tolower(static_cast<unsigned char>(entries.front()[0])), back_to) << "the lists agree";
}

// The reference data on C: (removed afterwards), utilpick on another drive.
class RootRefdata {
 public:
  // The directory name is fixed, and the destructor removes the whole tree, so nothing else may be
  // kept under it.
  RootRefdata() { testkit::make_dirs(path() + "\\exd\\qarn2d\\rdb"); }
  ~RootRefdata() { testkit::remove_tree(path()); }
  static std::string path() { return "C:\\utilpick_refdata"; }
};

TEST(UtilityLocked, UnreachableDriveIsReportedAndTheDriveListSetBack) {
  MicroStationKey key;
  UnreachableDrive drive;
  ASSERT_TRUE(drive.defined());
  RootRefdata refdata;
  testkit::ToolsBin bin(testkit::fresh_dir() + "\\bin");
  const char z = static_cast<char>(std::tolower(static_cast<unsigned char>(bin.dir()[0])));
  // With both on one drive, a reset to the program's drive could not be told from a reset to the
  // reference data's drive.
  ASSERT_NE(z, 'c') << "the program directory and the reference data on two drives";
  testkit::write_file(bin.file("ntparams.dat"), "a\r\nb\r\n" + RootRefdata::path() + "\r\n");
  Session session;
  ASSERT_TRUE(session.start(bin.utilpick(), bin.dir()));

  // PrepLoadFile goes back to the program directory's drive, from wherever the lists were.
  HWND prep = session.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  for (auto [drive_id, dir_id] : {std::pair{ID_ldf_driveInput, ID_ldf_dirInput}, std::pair{ID_ldf_driveOutput, ID_ldf_dirOutput}}) {
    // Starting from C: makes the return to the program's drive a visible change. The path dialogs
    // below do the reverse: they are moved to z first and must come back to c.
    choose_drive(prep, drive_id, dir_id, 'c');
    pick_unreachable(session, prep, drive_id, dir_id, drive.letter(),
                     " is not available.  Resetting to application default drive", "Error Selecting Drive", z);
  }
  ASSERT_TRUE(session.leave(prep, ID_ldf_cmdCancel));

  // The path dialogs go back to the reference data's drive.
  HWND index = session.open("IndexCells", "Index Cells");
  ASSERT_NE(index, nullptr);
  choose_drive(index, ID_path_drivePath, ID_path_dirPath, z);
  pick_unreachable(session, index, ID_path_drivePath, ID_path_dirPath, drive.letter(),
                   " is not available.  Resetting to default drive", "Drive Selection Error", 'c');
  ASSERT_TRUE(session.leave(index, ID_path_Command2));

  HWND schema = session.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr);
  choose_drive(schema, ID_path_drivePath, ID_path_dirPath, z);
  // The wording and the captions differ between the three dialogs, down to the full stop, and are
  // compared exactly.
  pick_unreachable(session, schema, ID_path_drivePath, ID_path_dirPath, drive.letter(),
                   " not available.  Resetting to default drive.", "Error Selecting Drive", 'c');
}

TEST(UtilityLocked, DefaultPathOnTheUnreachableDriveLoadsQuietlyAndResetsOnceToTheShownDrive) {
  UnreachableDrive drive;
  ASSERT_TRUE(drive.defined());
  testkit::ToolsBin bin(testkit::fresh_dir() + "\\bin");
  // The third line now points at the unreachable drive. Loading must fall back to the program
  // directory without a box, and a later choice of that drive must give exactly one.
  testkit::write_file(bin.file("ntparams.dat"), std::string("a\r\nb\r\n") + drive.letter() + ":\\refdata\r\n");
  Session session;
  ASSERT_TRUE(session.start(bin.utilpick(), bin.dir()));
  HWND schema = session.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr) << "no box during Load";
  EXPECT_EQ(ui::item_text(schema, ID_path_txtPath), bin.dir());
  const char z = static_cast<char>(std::tolower(static_cast<unsigned char>(bin.dir()[0])));
  pick_unreachable(session, schema, ID_path_drivePath, ID_path_dirPath, drive.letter(),
                   " not available.  Resetting to default drive.", "Error Selecting Drive", z);
  EXPECT_EQ(ui::item_text(schema, ID_path_txtPath), bin.dir()) << "the directory list stayed where it was";
}

}  // namespace
