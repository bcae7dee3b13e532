// options' OK: each path field tested in turn with its own question, the
// language word, then ntparams.dat and qarn2dini.bat; Cancel stores nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options_run.h"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/params_box.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::OptionsTest;
using options_test::SavedMsValue;
using options_test::ends_with_zero;

using OptionsOk = OptionsTest;

const char kDataEntry[] = "Problem with data entry";

// The dialog's questions when a field's test fails, by edit control.
struct FailingField {
  // The edit controls run from 100 to 140 in steps of 10, so (edit - 100) / 10 gives the field's
  // line in ntparams.dat: 130 gives 3.
  int edit;
  const char* question;
};
// The rows stand in the order in which OK tests the fields. YesStoresTheTextAsTyped answers the
// boxes by walking this table, so a changed row order would fail it.
const FailingField kFailingFields[] = {
    {100, "The executable plotbench.exe could not be located or had no read access in the "
          "defined Executable path. Do you wish to continue?"},
    {110, "The subdirectory resources could not be located or had no read access in the defined "
          "Resource path. Do you wish to continue?"},
    {120, "The reference data directory could not be located or had no read access defined.  Do "
          "you wish to continue?"},
    {130, "The graphics project file directory could not be located or had no read access "
          "defined.  Do you wish to continue?"},
    {140, "The database proj_file could not be located or had no read access defined.  Do you "
          "wish to continue?"},
};

TEST_F(OptionsOk, APassingOkStoresTheFieldsAndWritesQarn2dini) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // Button 1011 chooses French; the loaded parameters say english, so the change must come from
  // the dialog.
  ASSERT_TRUE(ui::click_item(dlg, 1011));
  ASSERT_TRUE(testkit::wait_until([&] { return ui::is_checked(dlg, 1011); }, 3000));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));

  auto expected = params();
  expected[5] = "french";
  EXPECT_EQ(ws_.read_params(), expected) << "slots 0-5 from the dialog, 6-13 as loaded";

  std::vector<std::string> lines = testkit::read_lines(ini_batch_path());
  // The count is asserted first: the checks below read fixed indexes, up to lines[27].
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], "@echo off");
  EXPECT_EQ(lines[1],
            "REM   Installation sets the delivery directory of the Qarn2d product resources for "
            "this");
  // With QSUB_HOME set the batch jumps past the conditional lines to plain set lines, such as 17
  // and 20, which overwrite what is there.
  EXPECT_EQ(lines[4], "if NOT \"%QSUB_HOME%\" == \"\" goto batchjob:");
  EXPECT_EQ(lines[5], "if \"%PRO_DD_QARNNUC%\" == \"\" set PRO_DD_QARNNUC=" + resource_dir() + "\\");
  EXPECT_EQ(lines[8], "if \"%RefPath%\" == \"\" set RefPath=" + refdata_dir() + "\\");
  EXPECT_EQ(lines[11], "if \"%QARN_LANGUAGE%\" == \"\" set QARN_LANGUAGE=french");
  EXPECT_EQ(lines[14], "if \"%APP_BIN%\" == \"\" set APP_BIN=" + exe_dir() + "\\");
  EXPECT_EQ(lines[17], "set QARN_LANGUAGE=french");
  EXPECT_EQ(lines[20], "set APP_BIN=" + exe_dir() + "\\");
  // MicroStation's folder as found at this start, though MS was not inherited.
  EXPECT_EQ(lines[22], "set MS=D:\\cad\\ustation");
  // No backslash stands between the variable and the name, so this line relies on the one that the
  // set lines put at the end of APP_BIN.
  EXPECT_EQ(lines[23], "call %APP_BIN%qarnloc.bat");
  EXPECT_EQ(lines[25], "if \"%QARN2D_RDBLOC%\" == \"\" goto end:");
  EXPECT_EQ(lines[27], ":end");
  std::string bytes = testkit::read_file(ini_batch_path());
  EXPECT_EQ(bytes.substr(0, 11), "@echo off\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 6), ":end\r\n");
}

TEST_F(OptionsOk, AStoredPathEndingInABackslashGetsASecondOne) {
  auto lines = params();
  lines[0] = exe_dir() + "\\";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(testkit::read_lines(ini_batch_path())[20], "set APP_BIN=" + exe_dir() + "\\\\");
}

TEST_F(OptionsOk, WithoutMicroStationTheMsLineIsLeftOut) {
  // The key object goes first; the removal that follows clears both keys in both registry views,
  // so no install key is left to find.
  microstation_.reset();
  options_test::remove_microstation_keys();
  // start_dialog() leaves no place to answer the box that comes up at start, so its steps are done
  // by hand here.
  auto p = start();
  auto box = ui::wait_message_box(p->pid(), "Environment variable problem");
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(ui::answer(*box, IDYES));
  HWND dlg = ui::wait_window(p->pid(), options_test::kCaption, ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  // The window can be there before its fields are filled, so wait for the loaded path; an OK
  // pressed earlier could read empty fields.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == exe_dir(); }, 10000));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  auto lines = testkit::read_lines(ini_batch_path());
  // One line fewer than the 28 of a full file: without the set MS line, the call moves up from
  // index 23 to 22.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[21], ":continue");
  EXPECT_EQ(lines[22], "call %APP_BIN%qarnloc.bat");
}

TEST_F(OptionsOk, EachFailingFieldAsksItsOwnQuestionAndNoRestoresThatFieldAlone) {
  for (const FailingField& field : kFailingFields) {
    // The pass before ended with an OK that stored its paths and wrote qarn2dini.bat; both are
    // undone here so that expect_nothing_stored() below judges this pass alone.
    ws_.write_params(params());
    DeleteFileA(ini_batch_path().c_str());
    auto before = ws_.read_params();
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    // Every field before the failing one gets a new path that passes.
    std::string moved = ws_.dir() + "\\moved";
    // One folder can serve any of the fields, as it holds plotbench.exe, a resources folder and
    // proj_file together.
    testkit::make_dirs(moved + "\\resources");
    testkit::write_file(moved + "\\plotbench.exe", "MZ");
    testkit::write_file(moved + "\\proj_file", "keyed");
    for (int edit = 100; edit < field.edit; edit += 10) ui::set_item_text(dlg, edit, moved);
    // For field 120 the loop above fills 100 and 110, and for 100 it fills none; the missing
    // folder is never made, so exactly this field fails.
    ui::set_item_text(dlg, field.edit, ws_.dir() + "\\missing");
    ASSERT_TRUE(ui::click_item(dlg, IDOK));

    auto box = ui::wait_message_box(p->pid(), kDataEntry);
    ASSERT_TRUE(box.has_value()) << field.edit;
    EXPECT_EQ(box->text, field.question);
    EXPECT_EQ(box->button_texts(), "Yes|No");
    EXPECT_EQ(box->icon, ui::Icon::none);
    ASSERT_TRUE(ui::answer(*box, IDNO));
    // Let the dialog take messages again before its text is read, since the stored value is put
    // back only after the answer.
    ASSERT_TRUE(wait_loaded(dlg));
    EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays";
    EXPECT_EQ(ui::item_text(dlg, field.edit), before[(field.edit - 100) / 10])
        << "No puts the stored value back";
    for (int edit = 100; edit < field.edit; edit += 10) EXPECT_EQ(ui::item_text(dlg, edit), moved);
    expect_nothing_stored(before);

    // The earlier fields keep their new values for the next OK, which passes.
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(ends_with_zero(*p)) << field.edit;
    auto stored = ws_.read_params();
    for (int edit = 100; edit < field.edit; edit += 10) {
      EXPECT_EQ(stored[(edit - 100) / 10], moved) << edit;
    }
  }
}

TEST_F(OptionsOk, YesStoresTheTextAsTyped) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  const std::string typed[] = {"q:\\no exe", "q:\\no res", "q:\\no ref", "q:\\no gpr", "q:\\no proj"};
  for (int i = 0; i < 5; ++i) ui::set_item_text(dlg, 100 + 10 * i, typed[i]);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  // Each Yes lets OK go on to the next field, so five boxes come in turn and the process ends only
  // after the last answer.
  for (const FailingField& field : kFailingFields) {
    auto box = ui::wait_message_box(p->pid(), kDataEntry);
    ASSERT_TRUE(box.has_value()) << field.edit;
    EXPECT_EQ(box->text, field.question);
    ASSERT_TRUE(ui::answer(*box, IDYES));
  }
  ASSERT_TRUE(ends_with_zero(*p));
  auto stored = ws_.read_params();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stored[i], typed[i]);
}

// A directory that resolves but lacks what its field must hold: the content
// test itself asks, not the path resolution before it.
struct MissingContent {
  const char* name;
  int edit;
  const char* entry;  // made inside the directory; nullptr: nothing
  bool entry_is_folder;
};
// In three rows the name exists but as the wrong kind, a folder for a file or the reverse, so a
// check for mere existence would not do. Fields 120 and 130 have no row: an existing directory is
// enough for them.
const MissingContent kMissingContents[] = {
    {"no plotbench.exe", 100, nullptr, false},
    {"plotbench.exe a folder", 100, "plotbench.exe", true},
    {"no resources", 110, nullptr, false},
    {"resources a file", 110, "resources", false},
    {"no proj_file", 140, nullptr, false},
    {"proj_file a folder", 140, "proj_file", true},
};

const char* question_of(int edit) {
  for (const FailingField& field : kFailingFields) {
    if (field.edit == edit) return field.question;
  }
  return "";
}

TEST_F(OptionsOk, AnExistingDirectoryWithoutTheFieldsContentAsksItsQuestion) {
  for (const MissingContent& c : kMissingContents) {
    SCOPED_TRACE(c.name);
    // The row before ended with a Yes, which stored its directory and wrote qarn2dini.bat.
    ws_.write_params(params());
    DeleteFileA(ini_batch_path().c_str());
    // The pointer difference is the row's index, giving content0 to content5; a folder per row
    // keeps one row's entry from passing another's test.
    const std::string dir = ws_.dir() + "\\content" + std::to_string(&c - kMissingContents);
    testkit::make_dirs(dir);
    if (c.entry && c.entry_is_folder) testkit::make_dirs(dir + "\\" + c.entry);
    if (c.entry && !c.entry_is_folder) testkit::write_file(dir + "\\" + c.entry, "MZ");
    const size_t slot = static_cast<size_t>((c.edit - 100) / 10);
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);

    // No: the stored value comes back and nothing is stored.
    ui::set_item_text(dlg, c.edit, dir);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    auto box = ui::wait_message_box(p->pid(), kDataEntry);
    ASSERT_TRUE(box.has_value()) << "no question for " << dir;
    EXPECT_EQ(box->text, question_of(c.edit));
    ASSERT_TRUE(ui::answer(*box, IDNO));
    ASSERT_TRUE(wait_loaded(dlg));
    EXPECT_EQ(ui::item_text(dlg, c.edit), params()[slot]);
    expect_nothing_stored(params());

    // Yes: the directory is stored as typed.
    ui::set_item_text(dlg, c.edit, dir);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    box = ui::wait_message_box(p->pid(), kDataEntry);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, question_of(c.edit));
    ASSERT_TRUE(ui::answer(*box, IDYES));
    // A further box would keep the process alive until the wait runs out, so an exit code of 0
    // also shows that no other field asked.
    ASSERT_TRUE(ends_with_zero(*p)) << "a second question came";
    auto expected = params();
    expected[slot] = dir;
    EXPECT_EQ(ws_.read_params(), expected);
  }
}

// Fields 130 and 140 may be left unset: text that is empty or starts with a blank skips the path
// test. The text " not tested" names no existing place, yet it passes and is stored with its
// blank.
TEST_F(OptionsOk, EmptyOrBlankLedOptionalFieldsPassWithoutAQuestion) {
  const char* unset[] = {"", " not tested"};
  for (const char* text : unset) {
    ws_.write_params(params());
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    ui::set_item_text(dlg, 130, text);
    ui::set_item_text(dlg, 140, text);
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(ends_with_zero(*p)) << "a question was asked for '" << text << "'";
    auto stored = ws_.read_params();
    EXPECT_EQ(stored[3], text);
    EXPECT_EQ(stored[4], text);
  }
}

TEST_F(OptionsOk, TheProjAddrLocationIsStored) {
  // The location formed from the two variables does not resolve here: the
  // question comes, and Yes stores the location as shown.
  std::unique_ptr<testkit::Process> p;
  // The blank in PROJ_FILE lands behind \\server\, so the field starts with a backslash and does
  // not count as unset; the path test runs and asks.
  HWND dlg = start_dialog(p, {{"PROJ_ADDR", "server"}, {"PROJ_FILE", " nowhere"}});
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ui::item_text(dlg, 140), "\\\\server\\ nowhere");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), kDataEntry);
  ASSERT_TRUE(box.has_value()) << "a location that does not resolve asks";
  ASSERT_TRUE(ui::answer(*box, IDYES));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(ws_.read_params()[4], "\\\\server\\ nowhere");
}

TEST_F(OptionsOk, AnUnknownLanguageIsStoredAsEnglish) {
  auto lines = params();
  lines[5] = "klingon";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(ws_.read_params()[5], "english");
}

TEST_F(OptionsOk, CancelEscapeAndCloseStoreNothing) {
  auto before = ws_.read_params();
  for (int how = 0; how < 3; ++how) {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    ui::set_item_text(dlg, 100, "typed");
    if (how == 0) {
      ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    } else if (how == 1) {
      ASSERT_TRUE(ui::press_escape(dlg));
    } else {
      ui::close_from_system_menu(dlg);
    }
    ASSERT_TRUE(ends_with_zero(*p)) << how;
    expect_nothing_stored(before);
  }
  // The exit code is the release of the mounts, which also follows Cancel.
  auto log = testkit::read_lines(ws_.dir() + "\\mount.log");
  // start() points QARNMOUNT_LOG at one file in the test's folder, so the three runs together
  // leave three lines, one for each way out.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "unmount_all released=0");
}

// A value that qarn2dini.bat would carry into a set line is refused before
// anything is saved: the files never disagree.
TEST_F(OptionsOk, ARefusedValueIsCaughtBeforeAnythingIsSaved) {
  // An ampersand is allowed in a folder name and the folder exists, so field 120 passes its own
  // test; the refusal can come only from the check on batch file values.
  std::string odd = ws_.dir() + "\\a&b";
  testkit::make_dirs(odd);
  auto before = ws_.read_params();
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 120, odd);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "'" + odd +
                           "' cannot be passed in a batch file: it holds a double quote, one of "
                           "the characters & | < > ^ % or a control character.");
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays open";
  expect_nothing_stored(before);
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(OptionsOk, Qarn2diniThatCannotBeWrittenIsReported) {
  testkit::make_dirs(ini_batch_path());  // a folder in the file's place
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "Error creating/updating the file qarn2dini.bat, check file access.");
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(ws_.read_params(), params()) << "ntparams.dat was saved before";
}

// MicroStation's folder is found only while qarn2dini.bat is written: a
// refused one brings its own box alone, and no file.
TEST_F(OptionsOk, ARefusedMicroStationFolderWritesNoQarn2dini) {
  microstation_.reset();
  options_test::remove_microstation_keys();
  // Must come after the removal, which would delete it too. Its destructor takes the key away when
  // the test ends, before the fixture cleans up.
  options_test::MicroStationKey key(options_test::kBentleyKey);
  key.add_version("5.0", "D:\\a&b\\ustation.exe");
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  // rfind with position 0 matches only at the start of the text, so this checks which value the
  // box names and leaves the rest open.
  EXPECT_EQ(box->text.rfind("'D:\\a&b'", 0), 0u) << box->text;
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p)) << "a second box came up";
  EXPECT_FALSE(testkit::file_exists(ini_batch_path()));
  EXPECT_EQ(ws_.read_params(), params()) << "ntparams.dat was saved before";
}

TEST_F(OptionsOk, HelpWithoutTheHelpFileShowsMessage505) {
  testkit::HelpViewerOff no_viewer;
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::help_shows_message_505(p->pid(), dlg));
  EXPECT_TRUE(ui::is_visible(dlg));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_stored(params());
}

// Cancel and a passing OK end the dialog through the same close of the help window.
TEST_F(OptionsOk, HelpOpensRdbrefHlpAtContext1002AndCancelOrOkClosesIt) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    // The check near the end compares the file's existence with the button, so a file from an
    // earlier pass must not remain.
    DeleteFileA(ini_batch_path().c_str());
    testkit::RecordingHelpViewer viewer(ws_.dir());
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(testkit::help_opens_context(p->pid(), dlg, viewer, 1002));
    ASSERT_TRUE(ui::click_item(dlg, button));
    ASSERT_TRUE(ends_with_zero(*p));
    EXPECT_TRUE(testkit::help_was_closed(viewer));
    EXPECT_EQ(testkit::file_exists(ini_batch_path()), button == IDOK);
    EXPECT_EQ(ws_.read_params(), params());
  }
}

TEST_F(OptionsOk, AnUnwritableParameterFileGives517AndNoQarn2dini) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // Wine running as root ignores the read-only attribute: the test holds the
  // file open without sharing instead.
  HANDLE held = CreateFileA(ws_.bin_file("ntparams.dat").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // The file is taken only now that the dialog is filled: with share mode 0 it could not be read
  // at start either.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  ASSERT_TRUE(ends_with_zero(*p)) << "the dialog closes";
  // The handle goes before read_params(), which could not open the file while it is held.
  CloseHandle(held);
  // ntparams.dat is saved first, and its failure stops OK before the batch is written.
  EXPECT_FALSE(testkit::file_exists(ini_batch_path()));
  EXPECT_EQ(ws_.read_params(), params());
}

}  // namespace
