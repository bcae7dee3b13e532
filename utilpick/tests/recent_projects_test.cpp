// projname.dat through utilpick's project dialogs: what start-up reads, trims
// and creates, how a confirmed project moves in the file, what TROVE finds
// there, and the end of the program when the file cannot be written.
#include <windows.h>
// tlhelp32.h needs windows.h before it.
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using namespace utilpick_test;
using Lines = std::vector<std::string>;

// Both ends count, so numbered(16, 30) is fifteen names, P16 to P30.
Lines numbered(int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back("P" + std::to_string(i));
  return lines;
}

// The last line gets its line end too, and an empty list gives an empty text.
std::string crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class RecentProjects : public ::testing::Test {
 protected:
  RecentProjects() : bin_(testkit::fresh_dir() + "\\bin") {}

  std::string projname() const { return bin_.file("projname.dat"); }
  void start(const std::string* file_text) {
    if (file_text) testkit::write_file(projname(), *file_text);
    ASSERT_TRUE(session_.start(bin_.utilpick(), bin_.dir()));
  }
  HWND combo(HWND dialog) const { return ui::item(dialog, ID_proj_cbProject); }
  // Types a project into TROVE's combo box and confirms it; the run it started.
  testkit::CommandRecord confirm_trove(HWND trove, const std::string& project) {
    ui::set_text(combo(trove), project);
    return run_command(bin_, trove, ID_proj_cmdOK, "trove2d");
  }
  // Confirms a project in TROVE while projname.dat is held open unshared, so
  // that its write fails; the box that reports it, still shown. The file is
  // held until let_go_of_projname or the test's end.
  std::optional<ui::MessageBoxInfo> confirm_trove_unwritable(HWND trove, const std::string& project) {
    let_go_of_projname();
    held_ = CreateFileA(projname().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(held_, INVALID_HANDLE_VALUE);
    ui::set_text(combo(trove), project);
    EXPECT_TRUE(ui::click_item(trove, ID_proj_cmdOK));
    return ui::wait_message_box(session_.pid(), "Qarn 2D Tools");
  }
  void let_go_of_projname() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
  }
  ~RecentProjects() override { let_go_of_projname(); }

  testkit::ToolsBin bin_;
  Session session_;
  HANDLE held_ = INVALID_HANDLE_VALUE;
};

// text is written only when present is true. entries is the full content of the combo boxes in
// order, shown is the text in their edit field, and file_after is compared byte for byte.
struct StartUpCase {
  const char* name;
  bool present;
  std::string text;
  Lines entries;
  std::string shown;
  std::string file_after;
};

class StartUp : public RecentProjects, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUp, ReadsTrimsOrCreatesTheFileAndFillsTheComboBoxes) {
  const StartUpCase& c = GetParam();
  start(c.present ? &c.text : nullptr);
  // The file is compared before a dialog is opened, so the result is the work of start-up alone.
  // In the None case the expected text is empty, and the next check says separately that the file
  // now exists.
  EXPECT_EQ(testkit::read_file(projname()), c.file_after);
  EXPECT_TRUE(testkit::file_exists(projname()));
  EXPECT_FALSE(testkit::file_exists(bin_.file("projname.tmp")));
  // Each dialog is cancelled before the next keyword is opened, because Session::open needs the
  // main form to take input again.
  for (auto [keyword, caption] : {std::pair{"TROVE", "TROVE Inteface"}, std::pair{"MSCode", "MSCode"}}) {
    SCOPED_TRACE(keyword);
    HWND dialog = session_.open(keyword, caption);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ui::combo_items(combo(dialog)), c.entries);
    EXPECT_EQ(ui::text(combo(dialog)), c.shown);
    ASSERT_TRUE(session_.leave(dialog, ID_proj_cmdCancel));
  }
  // This dialog has a combo box with an id of its own, so the fixture's combo() does not apply
  // here.
  HWND prep = session_.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  EXPECT_EQ(ui::combo_items(ui::item(prep, ID_ldf_cbProject)), c.entries);
  EXPECT_EQ(ui::item_text(prep, ID_ldf_cbProject), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUp,
    ::testing::Values(
        StartUpCase{"None", false, "", {}, "exd", ""},
        StartUpCase{"ThreeLines", true, "A\r\nB\r\nC\r\n", {"A", "B", "C"}, "C", "A\r\nB\r\nC\r\n"},
        StartUpCase{"Lines24", true, crlf(numbered(1, 24)), numbered(1, 24), "P24", crlf(numbered(1, 24))},
        StartUpCase{"Lines25", true, crlf(numbered(1, 25)), numbered(11, 25), "P25", crlf(numbered(11, 25))},
        StartUpCase{"Lines30", true, crlf(numbered(1, 30)), numbered(16, 30), "P30", crlf(numbered(16, 30))},
        StartUpCase{"LfEnds", true, "A\nb c\nC", {"A", "b c", "C"}, "C", "A\nb c\nC"},
        StartUpCase{"EmptyLine", true, "A\r\n\r\nB\r\n", {"A", "", "B"}, "B", "A\r\n\r\nB\r\n"},
        StartUpCase{"LoneCrEnds", true, "A\rB\rC\r", {"A", "B", "C"}, "C", "A\rB\rC\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecentProjects, ConfirmedProjectMovesToTheEndAndTroveFindsItLast) {
  std::string text = "A\r\nB\r\nC\r\nD\r\n";
  start(&text);
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  struct Step {
    const char* project;
    std::string file;
  };
  // The steps build on each other, each starting from the file the previous one left, so their
  // order matters. Before the last step the file holds A, D, B, C, X; "a" matches A, which moves
  // from the first place to the end.
  const Step steps[] = {
      {"B", "A\r\nC\r\nD\r\nB\r\n"},          // moved to the end, not swapped
      {"c", "A\r\nD\r\nB\r\nC\r\n"},          // a case-only match keeps the stored case
      {"X", "A\r\nD\r\nB\r\nC\r\nX\r\n"},     // appended, and now in the list
      {"X", "A\r\nD\r\nB\r\nC\r\nX\r\n"},     // chosen twice: still one line
      {"a", "D\r\nB\r\nC\r\nX\r\nA\r\n"},     // X survives the rewrite
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.project);
    auto run = confirm_trove(trove, step.project);
    EXPECT_EQ(testkit::read_file(projname()), step.file);
    // The record holds the lines of projname.dat that the started command found. Their match with
    // the file shows that the project was recorded before TROVE was started, not after.
    EXPECT_TRUE(run.has_projname);
    EXPECT_EQ(run.projname, testkit::read_lines(projname())) << "the file as it stood at TROVE's start";
    EXPECT_FALSE(testkit::file_exists(bin_.file("projname.tmp")));
  }
  // The filled combo box keeps the entries it was given.
  EXPECT_EQ(ui::combo_items(combo(trove)), (Lines{"A", "B", "C", "D"}));
}

// A text in the system's character set, or empty when it has no such characters.
std::string in_system_charset(const wchar_t* text) {
  // lossy is set when a character had to be replaced by the default one. The length -1 makes n
  // count the closing zero: a one-byte character set gives 5 for the four letters of the first
  // text, and n - 1 drops the zero. A failed call returns 0 and ends as the empty text.
  BOOL lossy = FALSE;
  char buf[64] = {};
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, buf, sizeof buf, nullptr, &lossy);
  return n > 1 && !lossy ? std::string(buf, static_cast<size_t>(n - 1)) : std::string();
}

TEST_F(RecentProjects, CaseOnlyMatchFoldsLettersBeyondAToZ) {
  const std::string stored = in_system_charset(L"Caf\u00e9"), typed = in_system_charset(L"CAF\u00c9");
  if (stored.empty() || typed.empty()) GTEST_SKIP() << "no accented letters in the system's character set";
  std::string text = stored + "\r\nB\r\n";
  start(&text);
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  auto run = confirm_trove(trove, typed);
  EXPECT_EQ(testkit::read_file(projname()), "B\r\n" + stored + "\r\n") << "moved, in its stored case";
  EXPECT_EQ(run.projname, (Lines{"B", stored}));
}

TEST_F(RecentProjects, AppendEndsALastLineThatHasNoLineEnd) {
  // Two lines are below the trim limit, so start-up leaves the open last line alone. The append
  // has to end it first, or B and X would run together as "BX".
  std::string text = "A\r\nB";
  start(&text);
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  confirm_trove(trove, "X");
  EXPECT_EQ(testkit::read_file(projname()), "A\r\nB\r\nX\r\n");
}

TEST_F(RecentProjects, LinesEndedByALoneCrAreKeptThroughAppendAndRewrite) {
  std::string text = "A\rB\r";
  start(&text);
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  confirm_trove(trove, "X");
  EXPECT_EQ(testkit::read_file(projname()), "A\rB\rX\r\n") << "no empty line between";
  confirm_trove(trove, "A");
  EXPECT_EQ(testkit::read_file(projname()), "B\r\nX\r\nA\r\n") << "rewritten with CR LF";
}

TEST_F(RecentProjects, ANewCopyThatCannotBeWrittenIsNamedInTheBox) {
  std::string text = "A\r\nB\r\n";
  start(&text);
  testkit::make_dirs(bin_.file("projname.tmp"));  // a folder in the new copy's place
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  ui::set_text(combo(trove), "A");  // a rewrite through projname.tmp
  ASSERT_TRUE(ui::click_item(trove, ID_proj_cmdOK));
  auto box = ui::wait_message_box(session_.pid(), "Qarn 2D Tools");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text.rfind("Cannot write projname.tmp:", 0), 0u) << box->text;
  ASSERT_TRUE(ui::answer(*box, IDOK));
  EXPECT_TRUE(session_.ends_with(1));
  EXPECT_EQ(testkit::read_file(projname()), text);
  EXPECT_TRUE(bin_.records("trove2d").empty()) << "TROVE was not started";
}

TEST_F(RecentProjects, EmptyMSCodeProjectIsRefusedBeforeAnythingIsRecorded) {
  std::string text = "A\r\n";
  start(&text);
  HWND mscode = session_.open("MSCode", "MSCode");
  ASSERT_NE(mscode, nullptr);
  // The box offers OK and Cancel, and either answer has to lead back to the open dialog with
  // nothing recorded.
  for (int button : {IDOK, IDCANCEL}) {
    ui::set_text(combo(mscode), "");
    ASSERT_TRUE(ui::click_item(mscode, ID_proj_cmdOK));
    auto box = ui::wait_message_box(session_.pid(), "Qarn 2D Tools - MSCode");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Please define a project number.");
    EXPECT_EQ(box->button_texts(), "OK|Cancel");
    EXPECT_STREQ(ui::icon_name(box->icon), "none");
    ASSERT_TRUE(ui::answer(*box, button));
    ASSERT_TRUE(ui::wait_takes_input(mscode));
  }
  EXPECT_EQ(testkit::read_file(projname()), text);
  // A later accepted OK runs once: the refused ones ran nothing.
  ui::set_text(combo(mscode), "A");
  ASSERT_TRUE(ui::click_item(mscode, ID_proj_cmdOK));
  ASSERT_TRUE(bin_.wait_records("mscode", 1));
  EXPECT_EQ(bin_.records("mscode").size(), 1u);
}

TEST_F(RecentProjects, FileThatCannotBeWrittenEndsTheProgramBeforeTroveStarts) {
  std::string text = "A\r\nB\r\n";
  start(&text);
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  for (const char* project : {"A", "new"}) {  // a rewrite, then an append
    SCOPED_TRACE(project);
    if (std::string(project) == "new") {
      ASSERT_TRUE(session_.start(bin_.utilpick(), bin_.dir()));
      trove = session_.open("TROVE", "TROVE Inteface");
      ASSERT_NE(trove, nullptr);
    }
    auto box = confirm_trove_unwritable(trove, project);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find("projname.dat"), std::string::npos) << box->text;
    EXPECT_STREQ(ui::icon_name(box->icon), "error");
    ASSERT_TRUE(ui::answer(*box, IDOK));
    EXPECT_TRUE(session_.ends_with(1));
    let_go_of_projname();
    EXPECT_EQ(testkit::read_file(projname()), text);
    EXPECT_FALSE(testkit::file_exists(bin_.file("projname.tmp")));
    EXPECT_TRUE(bin_.records("trove2d").empty()) << "TROVE was not started";
  }
}

// The processes that this one started and that are still running.
std::vector<DWORD> children_of(DWORD parent) {
  std::vector<DWORD> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent) children.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return children;
}

// TROVE reads the project from projname.dat: it may start only once the file
// has been written. A write that fails shows its box before anything starts,
// and a TROVE started earlier would still be running then (it is held).
TEST_F(RecentProjects, TroveIsNotStartedBeforeTheFileIsWritten) {
  std::string text = "A\r\nB\r\n";
  testkit::write_file(projname(), text);
  bin_.hold("trove2d");
  for (const char* project : {"A", "new"}) {  // a rewrite, then an append
    SCOPED_TRACE(project);
    ASSERT_TRUE(session_.start(bin_.utilpick(), bin_.dir()));
    HWND trove = session_.open("TROVE", "TROVE Inteface");
    ASSERT_NE(trove, nullptr);
    ASSERT_TRUE(children_of(session_.pid()).empty()) << "a process was started before OK";
    auto box = confirm_trove_unwritable(trove, project);
    ASSERT_TRUE(box);
    EXPECT_EQ(children_of(session_.pid()).size(), 0u) << "TROVE was started before the write failed";
    ASSERT_TRUE(ui::answer(*box, IDOK));
    EXPECT_TRUE(session_.ends_with(1));
    let_go_of_projname();
  }
  EXPECT_TRUE(bin_.records("trove2d").empty());
}

TEST_F(RecentProjects, DirectoryInPlaceOfTheFileIsReportedAtStartUp) {
  // This creates a directory under the file's own name, so the program finds something there that
  // it cannot open as a file.
  testkit::make_dirs(projname());
  testkit::LaunchOptions options;
  options.cwd = bin_.dir();
  // The process is started directly, because Session::start waits for the main form, and here the
  // error box comes and the program ends with code 1 instead.
  testkit::Process program("\"" + bin_.utilpick() + "\"", options);
  ASSERT_TRUE(program.started());
  auto box = ui::wait_message_box(program.pid(), "Qarn 2D Tools");
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find("projname.dat"), std::string::npos) << box->text;
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  EXPECT_TRUE(program.wait(10000));
  EXPECT_EQ(program.exit_code(), 1u);
}

}  // namespace
