// The utility dialogs under Wine with the real cmd.exe: their defaults, the
// command line, window and directory of each command, the refusals of values
// that a command line cannot carry, and missing commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.h"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/paths.h"
#include "testkit/screenshot.h"

namespace {

using namespace utilpick_test;
using Lines = std::vector<std::string>;

// Starts utilpick in a bin directory of its own, fills in its utility dialogs and checks the
// commands they run through the records those commands leave. A test usually calls start, opens a
// dialog through session_, then either run, which returns the record of the new run, or refused,
// which expects an error box and a dialog that is usable afterwards. Files that a dialog depends
// on are written before it is opened. Refusal tests end by counting records or reading
// projname.dat, to show that a refused OK had no effect.
class UtilityDialogs : public ::testing::Test {
 protected:
  UtilityDialogs() : bin_(testkit::fresh_dir() + "\\bin") {}

  // Without an argument the program runs in its own directory. A different cwd separates the place
  // of projname.dat from the place of the commands.
  void start(const std::string& cwd = {}) {
    cwd_ = cwd.empty() ? bin_.dir() : cwd;
    ASSERT_TRUE(session_.start(bin_.utilpick(), cwd_));
  }
  // Reads from the current directory given to the program, not from bin_, so cwd_ must be set
  // before this is called.
  std::string projname() const { return testkit::read_file(cwd_ + "\\projname.dat"); }
  // Presses OK and waits for the command's next run.
  testkit::CommandRecord run(HWND dialog, int ok, const std::string& command) {
    return run_command(bin_, dialog, ok, command);
  }
  // Presses OK and expects a refusal box over the dialog naming the text; the
  // dialog takes input again afterwards.
  void refused(HWND dialog, int ok, const std::string& title, const std::string& named) {
    // A fatal failure here returns to the test without stopping it, so later steps may then run
    // with a box still open.
    ASSERT_TRUE(ui::click_item(dialog, ok));
    auto box = ui::wait_message_box(session_.pid(), title);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(named), std::string::npos) << box->text;
    EXPECT_STREQ(ui::icon_name(box->icon), "error");
    ASSERT_TRUE(ui::answer(*box, IDOK));
    EXPECT_TRUE(ui::wait_takes_input(dialog));
    EXPECT_TRUE(ui::is_visible(dialog));
  }

  testkit::ToolsBin bin_;
  Session session_;
  // Set by start; a test that starts session_ directly has to set it itself.
  std::string cwd_;
};

// Follows the dialog from its defaults to two runs with the same values, and then looks at the
// project file.
TEST_F(UtilityDialogs, PrepLoadFileStartsWithItsDefaultsAndRecordsAfterTheStart) {
  testkit::write_file(bin_.file("load.vax"), "load");
  start();
  HWND prep = session_.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  // Both file boxes start as the directory with its trailing backslash, so a file name can be
  // added straight after it.
  const std::string here = bin_.dir() + "\\";
  EXPECT_EQ(ui::item_text(prep, ID_ldf_txtInputFile), here);
  EXPECT_EQ(ui::item_text(prep, ID_ldf_txtOutputFile), here);
  EXPECT_TRUE(ui::is_checked(prep, ID_ldf_rbMolFraction));
  EXPECT_EQ(ui::item_text(prep, ID_ldf_cbProject), "exd");
  EXPECT_EQ(ui::style(ui::item(prep, ID_ldf_cmdOK)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_FALSE(ui::style(prep) & WS_THICKFRAME);
  EXPECT_EQ(ui::item_text(prep, ID_ldf_fraUnits), "&Component Concentration Units");
  EXPECT_FALSE(testkit::save_screenshot(prep, "utilpick-prepload").empty());

  // A file clicked in the input list; weight percent.
  auto files = ui::list_items(ui::item(prep, ID_ldf_filesInput));
  // The list is clicked by index, so the position of load.vax is looked up instead of relying on
  // what else the directory holds.
  auto at = std::find(files.begin(), files.end(), "load.vax");
  ASSERT_NE(at, files.end());
  ASSERT_TRUE(ui::list_click(ui::item(prep, ID_ldf_filesInput), static_cast<int>(at - files.begin())));
  // The click is followed by an update in the other process; the input path must have arrived
  // before OK is pressed.
  ASSERT_TRUE(text_becomes(prep, ID_ldf_txtInputFile, here + "load.vax"));
  ui::set_item_text(prep, ID_ldf_txtOutputFile, here + "load.txt");
  ASSERT_TRUE(ui::click_item(prep, ID_ldf_rbWtPercent));

  // OK twice starts twice; the dialog stays open.
  for (int i = 0; i < 2; ++i) {
    auto record = run(prep, ID_ldf_cmdOK, "ldfprep");
    EXPECT_EQ(record.words, (Lines{"exd", here + "load.vax", here + "load.txt", "4"}));
    // The words show how the command line was split, the tail shows it as passed: unquoted and
    // with single blanks between the four values.
    EXPECT_EQ(record.tail, "exd " + here + "load.vax " + here + "load.txt 4");
    EXPECT_EQ(record.cwd, bin_.dir());
    EXPECT_EQ(record.console, "visible");
    EXPECT_TRUE(ui::is_visible(prep));
  }
  // The project is recorded after the command has started, so the command's record may be there
  // first and the file has to be polled. Two runs with exd still leave one line.
  ASSERT_TRUE(wait_until([&] { return projname() == "exd\r\n"; }, 5000)) << projname();
}

TEST_F(UtilityDialogs, EachUnitButtonGivesItsCode) {
  start();
  HWND prep = session_.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  ui::set_item_text(prep, ID_ldf_txtInputFile, "in.vax");
  ui::set_item_text(prep, ID_ldf_txtOutputFile, "out.txt");
  // Mol fraction is the button checked at the start, so it comes last: by then another button is
  // set, and code 1 can only come from the click.
  const std::pair<int, const char*> units[] = {{ID_ldf_rbMolPercent, "2"},
                                               {ID_ldf_rbWtFraction, "3"},
                                               {ID_ldf_rbWtPercent, "4"},
                                               {ID_ldf_rbMolFraction, "1"}};
  for (auto [button, code] : units) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(ui::click_item(prep, button));
    EXPECT_EQ(run(prep, ID_ldf_cmdOK, "ldfprep").words, (Lines{"exd", "in.vax", "out.txt", code}));
  }
}

TEST_F(UtilityDialogs, ProjectAndPathCommandsGetTheirWordsWindowAndDirectory) {
  // The commands come from the program directory; utilpick's current directory
  // is another one, with commands of its own that must not run.
  std::string work = testkit::fresh_dir("work");
  // Puts a second set of commands into the current directory. If utilpick looked there first, the
  // records would appear under decoy and not under bin_.
  testkit::ToolsBin decoy(work);
  testkit::write_file(work + "\\projname.dat", "P1\r\n");
  start(work);
  const std::string dir = bin_.dir();

  HWND mscode = session_.open("MSCode", "MSCode");
  ASSERT_NE(mscode, nullptr);
  auto record = run(mscode, ID_proj_cmdOK, "mscode");
  // No project was typed: P1 is the entry that the dialog took from projname.dat in the work
  // directory.
  EXPECT_EQ(record.words, Lines{"P1"});
  EXPECT_EQ(record.cwd, work);
  EXPECT_EQ(record.console, "visible");
  ASSERT_TRUE(session_.leave(mscode, ID_proj_cmdCancel));

  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  ui::set_text(ui::item(trove, ID_proj_cbProject), "P2");
  record = run(trove, ID_proj_cmdOK, "trove2d");
  // TROVE gets only the program directory as its word; the project reaches it through
  // projname.dat.
  EXPECT_EQ(record.words, Lines{dir}) << "no project on the command line";
  // This is the file as the command saw it, so P2 was appended before TROVE ran.
  EXPECT_EQ(record.projname, (Lines{"P1", "P2"}));
  EXPECT_EQ(record.cwd, work);
  EXPECT_EQ(record.console, "visible");
  ASSERT_TRUE(session_.leave(trove, ID_proj_cmdCancel));

  HWND schema = session_.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(ui::item_text(schema, ID_path_txtPath), work) << "no parameter file: the current directory";
  record = run(schema, ID_path_Command1, "mkschlst");
  // The first word is where the programs are and the second is the path from the box, here the
  // current directory.
  EXPECT_EQ(record.words, (Lines{dir, work}));
  EXPECT_EQ(record.cwd, work);
  EXPECT_EQ(record.console, "visible");
  // An empty path: nothing after the program directory.
  ui::set_item_text(schema, ID_path_txtPath, "");
  record = run(schema, ID_path_Command1, "mkschlst");
  EXPECT_EQ(record.words, Lines{dir});

  // Checked at the end, after all three dialogs have run their commands, so one loop covers each
  // of them.
  for (const char* command : testkit::ToolsBin::kCommands) {
    EXPECT_TRUE(decoy.records(command).empty()) << command;
  }
}

// The start path is built from the third line of ntparams.dat with \exd\qarn2d\rdb added.
TEST_F(UtilityDialogs, PathDialogStartsAtTheReferenceDataOfTheParameterFile) {
  std::string refdata = testkit::fresh_dir("refdata");
  std::string rdb = refdata + "\\exd\\qarn2d\\rdb";
  testkit::make_dirs(rdb + "\\cell");
  // The other lines name different directories, so picking a wrong line would show up in the path
  // box.
  testkit::write_file(bin_.file("ntparams.dat"), "c:\\exe\r\nc:\\res\r\n" + refdata + "\r\nc:\\gpr\r\n");
  start();
  HWND schema = session_.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(ui::item_text(schema, ID_path_txtPath), rdb);
  // The only subdirectory made under rdb is cell, and it comes after the entries for the path
  // itself.
  EXPECT_EQ(ui::list_items(ui::item(schema, ID_path_dirPath)).back(), "cell");
  // The directory list's Change copies its path into the box.
  auto entries = ui::list_items(ui::item(schema, ID_path_dirPath));
  // A double click on the last entry enters cell, and the box must follow with the full path, not
  // just the entry's name.
  ASSERT_TRUE(ui::list_double_click(ui::item(schema, ID_path_dirPath), static_cast<int>(entries.size()) - 1));
  EXPECT_TRUE(text_becomes(schema, ID_path_txtPath, rdb + "\\cell"));
}

TEST_F(UtilityDialogs, ShortOrMissingParameterFileStartsAtTheCurrentDirectory) {
  // The first text has no third line; the second has one, but it leads to a directory that is not
  // there. Both fall back to the same place.
  for (const char* params : {"c:\\exe\r\nc:\\res\r\n", "a\r\nb\r\nZ:\\no\\such\\refdata\r\n"}) {
    SCOPED_TRACE(params);
    testkit::write_file(bin_.file("ntparams.dat"), params);
    start();
    HWND schema = session_.open("MakeSchemaList", "Make Schema List");
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(ui::item_text(schema, ID_path_txtPath), bin_.dir());
    ASSERT_TRUE(session_.leave(schema, ID_path_Command2));
    // The program is ended through its main form, so the next pass starts a new process with the
    // rewritten parameter file.
    ASSERT_TRUE(ui::click_item(session_.main(), ID_cmdCancel));
    ASSERT_TRUE(session_.ends_with(0));
  }
}

// The held command is still running when the dialog is used again, which shows that OK does not
// wait for the command to finish.
TEST_F(UtilityDialogs, HeldCommandLeavesTheDialogTakingInput) {
  bin_.hold("mscode");
  start();
  HWND mscode = session_.open("MSCode", "MSCode");
  ASSERT_NE(mscode, nullptr);
  ui::set_text(ui::item(mscode, ID_proj_cbProject), "P1");
  run(mscode, ID_proj_cmdOK, "mscode");
  EXPECT_TRUE(ui::wait_takes_input(mscode));
  ui::set_text(ui::item(mscode, ID_proj_cbProject), "P2");
  run(mscode, ID_proj_cmdOK, "mscode");
  // Index 1 is the second run. It exists while the first is still held, so the two runs
  // overlapped.
  EXPECT_EQ(bin_.records("mscode")[1].words, Lines{"P2"});
  // Lets the held commands finish; until then they would outlive the checks.
  bin_.release("mscode");
}

// A value that cmd would take as other commands or as several words.
const char* const kRefusedValues[] = {"x&echo a>f", "two words", "a\"b", "a|b", "a<b", "a>b",
                                       "a^b",        "a%PATH%b",  "tab\there"};

// The same values go through both project dialogs, and then an accepted OK proves that the dialog
// still works.
TEST_F(UtilityDialogs, ProjectDialogsRefuseValuesTheCommandLineCannotCarry) {
  testkit::write_file(bin_.file("projname.dat"), "P1\r\n");
  start();
  for (auto [keyword, caption, command] :
       {std::tuple{"MSCode", "MSCode", "mscode"}, std::tuple{"TROVE", "TROVE Inteface", "trove2d"}}) {
    SCOPED_TRACE(keyword);
    HWND dialog = session_.open(keyword, caption);
    ASSERT_NE(dialog, nullptr);
    for (const char* value : kRefusedValues) {
      SCOPED_TRACE(value);
      ui::set_text(ui::item(dialog, ID_proj_cbProject), value);
      // The box is searched for the first three characters of the value, for example "two" for
      // "two words" and "a%P" for "a%PATH%b". The percent sign shows that the text was reported as
      // typed and not expanded.
      refused(dialog, ID_proj_cmdOK, caption, std::string(value).substr(0, 3));
    }
    EXPECT_EQ(projname(), "P1\r\n") << "nothing recorded";
    ui::set_text(ui::item(dialog, ID_proj_cbProject), "P1");
    run(dialog, ID_proj_cmdOK, command);
    // The count covers the whole loop above, so a refused value that had started the command as
    // well would make it more than 1.
    EXPECT_EQ(bin_.records(command).size(), 1u) << "only the accepted OK started it";
    ASSERT_TRUE(session_.leave(dialog, ID_proj_cmdCancel));
  }
  // The first refused value holds "echo a>f". Had cmd run it in the bin directory, a file named f
  // would be left there.
  EXPECT_FALSE(testkit::file_exists(bin_.file("f")));
}

// Tries the refused values in one field at a time while the other two hold good values.
TEST_F(UtilityDialogs, PrepLoadFileRefusesEachOfItsValuesAndEmptyOnes) {
  start();
  HWND prep = session_.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  struct Field {
    int id;
    const char* good;
  };
  const Field fields[] = {{ID_ldf_cbProject, "P1"}, {ID_ldf_txtInputFile, "in.vax"}, {ID_ldf_txtOutputFile, "out.txt"}};
  // Restores all three fields, so a refusal can only come from the one changed after it.
  auto fill = [&] {
    for (const Field& f : fields) ui::set_item_text(prep, f.id, f.good);
  };
  for (const Field& f : fields) {
    for (const char* value : kRefusedValues) {
      SCOPED_TRACE(value);
      fill();
      ui::set_item_text(prep, f.id, value);
      refused(prep, ID_ldf_cmdOK, "Prepare Load File", std::string(value).substr(0, 3));
    }
    fill();
    ui::set_item_text(prep, f.id, "");
    refused(prep, ID_ldf_cmdOK, "Prepare Load File", "Please enter the");
  }
  // A name longer than the limit is refused, not cut.
  fill();
  // The name has none of the refused characters, so its length of 300 is the only reason left for
  // the box.
  ui::set_item_text(prep, ID_ldf_txtInputFile, std::string(300, 'n'));
  refused(prep, ID_ldf_cmdOK, "Prepare Load File", "longer than");
  EXPECT_EQ(projname(), "");
  fill();
  run(prep, ID_ldf_cmdOK, "ldfprep");
  EXPECT_EQ(bin_.records("ldfprep").size(), 1u);
  // The single accepted OK records P1, which is also the first time that a project is recorded in
  // this test.
  EXPECT_EQ(projname(), "P1\r\n");
}

TEST_F(UtilityDialogs, PathDialogRefusesAPathTheCommandLineCannotCarry) {
  start();
  HWND schema = session_.open("MakeSchemaList", "Make Schema List");
  ASSERT_NE(schema, nullptr);
  for (const char* value : kRefusedValues) {
    SCOPED_TRACE(value);
    ui::set_item_text(schema, ID_path_txtPath, value);
    // The refusal leaves the dialog open, so the next value can be typed without opening it again.
    refused(schema, ID_path_Command1, "Make Schema List", std::string(value).substr(0, 3));
  }
  ui::set_item_text(schema, ID_path_txtPath, "c:\\rdb");
  EXPECT_EQ(run(schema, ID_path_Command1, "mkschlst").words, (Lines{bin_.dir(), "c:\\rdb"}));
  EXPECT_EQ(bin_.records("mkschlst").size(), 1u);
}

TEST_F(UtilityDialogs, MissingCommandIsReportedAndNothingRecorded) {
  testkit::write_file(bin_.file("projname.dat"), "P1\r\n");
  for (const char* command : testkit::ToolsBin::kCommands) {
    // Removes the batch files before the program starts, so each dialog opens normally and fails
    // only at OK.
    DeleteFileA(bin_.file(std::string(command) + ".bat").c_str());
  }
  start();
  // One row for each dialog that starts a command, with the part of the path that its error box
  // must show after the program directory.
  struct Case {
    const char* keyword;
    const char* caption;
    int ok;
    int project;  // 0: none
    const char* named;
  };
  const Case cases[] = {{"MSCode", "MSCode", ID_proj_cmdOK, ID_proj_cbProject, "\\mscode.bat"},
                        {"TROVE", "TROVE Inteface", ID_proj_cmdOK, ID_proj_cbProject, "\\trove2d"},
                        {"MakeSchemaList", "Make Schema List", ID_path_Command1, 0, "\\mkschlst"},
                        {"PrepLoadFile", "Prepare Load File", ID_ldf_cmdOK, ID_ldf_cbProject, "\\ldfprep.bat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    HWND dialog = session_.open(c.keyword, c.caption);
    ASSERT_NE(dialog, nullptr);
    // A name not in the list: recording it would show as an appended line.
    if (c.project) ui::set_item_text(dialog, c.project, "NEW");
    // The full path in the box tells the operator where the command was looked for, for example
    // the bin directory followed by \mscode.bat.
    refused(dialog, c.ok, c.caption, bin_.dir() + c.named);
    // The button that hides a dialog has a different id in each kind of dialog. It must be pressed
    // here, or the main form stays disabled for the next case.
    ASSERT_TRUE(session_.leave(dialog, c.keyword == std::string("PrepLoadFile")   ? ID_ldf_cmdCancel
                                       : c.keyword == std::string("MakeSchemaList") ? ID_path_Command2
                                                                                    : ID_proj_cmdCancel));
  }
  // No case may have recorded NEW, not even TROVE, whose project is written before its command
  // starts when all is in order.
  EXPECT_EQ(projname(), "P1\r\n");
}

TEST_F(UtilityDialogs, ProgramDirectoryWithABlankIsRefused) {
  // The blank is in the last part of the path, "b in", which would split the directory into two
  // words on TROVE's command line.
  testkit::ToolsBin spaced(testkit::fresh_dir("spaced") + "\\b in");
  testkit::write_file(spaced.file("projname.dat"), "P1\r\n");
  ASSERT_TRUE(session_.start(spaced.utilpick(), spaced.dir()));
  // The session was started without the fixture's start, so the directory is set here for projname
  // to read the right file.
  cwd_ = spaced.dir();
  HWND trove = session_.open("TROVE", "TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  ui::set_text(ui::item(trove, ID_proj_cbProject), "NEW");
  refused(trove, ID_proj_cmdOK, "TROVE Inteface", spaced.dir());
  EXPECT_EQ(projname(), "P1\r\n");
  EXPECT_TRUE(spaced.records("trove2d").empty());
}

// The help viewer is a program of its own: find its box by the help file it names.
HWND help_viewer_box(const std::string& file) {
  // Carries the file name into the callback and the window back out, since EnumWindows passes on
  // just one LPARAM.
  struct Search {
    std::string file;
    HWND found = nullptr;
  } search{file};
  // Returning FALSE ends the enumeration at the first match. EnumWindows then returns zero, so its
  // result cannot tell success from failure and found is used instead.
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (IsWindowVisible(h) && ui::looks_like_message_box(h) &&
            ui::item_text(h, 0xFFFF).find(s->file) != std::string::npos) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  // Stays null when no visible box names the file, which lets a caller poll until one appears.
  return search.found;
}

TEST_F(UtilityDialogs, F1OpensTheHelpFileOfTheDialogOnShow) {
  // Held for the whole test, so a viewer box found below belongs to this test and not to another
  // one.
  testkit::HelpViewerTurn turn;  // the viewer it starts is the only one
  start();
  // PrepLoadFile loaded first, MSCode last: shown again, PrepLoadFile's file is the one.
  HWND prep = session_.open("PrepLoadFile", "Prepare Load File");
  ASSERT_NE(prep, nullptr);
  ASSERT_TRUE(session_.leave(prep, ID_ldf_cmdCancel));
  HWND mscode = session_.open("MSCode", "MSCode");
  ASSERT_NE(mscode, nullptr);
  ASSERT_TRUE(session_.leave(mscode, ID_proj_cmdCancel));
  // Shown a second time, the dialog is the same window and is not loaded again. The help file must
  // therefore follow the dialog being shown, not the one loaded last.
  ASSERT_EQ(session_.open("PrepLoadFile", "Prepare Load File"), prep);
  ASSERT_TRUE(ui::press_key(prep, VK_F1));
  HWND box = nullptr;
  // The predicate also stores the window, so box is valid once the wait has succeeded.
  ASSERT_TRUE(wait_until([&] { return (box = help_viewer_box("ldfpp.hlp")) != nullptr; }, 10000));
  DWORD viewer_pid = 0;
  // The viewer has a process id of its own, different from session_.pid(), and it is needed to
  // close the viewer below.
  GetWindowThreadProcessId(box, &viewer_pid);
  ui::click_item(box, IDNO);
  // OpenProcess fails if the viewer has already gone, and then nothing is left to clean up.
  if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, viewer_pid)) {
    // The viewer gets three seconds to end after the answer and is terminated if it has not, so it
    // does not stay behind for later tests.
    if (WaitForSingleObject(viewer, 3000) != WAIT_OBJECT_0) TerminateProcess(viewer, 1);
    CloseHandle(viewer);
  }
}

}  // namespace
