// qarn2dini.bat and the console's code page: the real cmd.exe reads it in the
// OEM code page, so a stored path with letters beyond ASCII must still name
// its folder when the batch file has set it; a path that code page cannot
// carry is refused before anything is stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::OptionsTest;
using options_test::ends_with_zero;

using OptionsCodePage = OptionsTest;

TEST_F(OptionsCodePage, AnAccentedReferencePathNamesItsFolderInTheBatchFile) {
  const std::string cafe = refdata_dir() + "\\caf\xE9";  // café, in the ANSI code page
  testkit::make_dirs(cafe);
  auto params = this->params();
  params[2] = cafe;
  ws_.write_params(params);
  // The delivered qarnloc.bat stand-in: whether the folder that RefPath names
  // exists, as cmd.exe sees it.
  testkit::write_file(exe_dir() + "\\qarnloc.bat",
                      "@echo off\r\n"
                      "if exist \"%RefPath%\" (echo found>%~dp0refpath.rec) else "
                      "(echo missing>%~dp0refpath.rec)\r\n");
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(ws_.read_params()[2], cafe) << "ntparams.dat keeps the ANSI bytes";

  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"APP_BIN", std::nullopt}, {"PRO_DD_QARNNUC", std::nullopt}, {"RefPath", std::nullopt},
           {"QARN_LANGUAGE", std::nullopt}, {"QSUB_HOME", std::nullopt},
           {"QARN2D_RDBLOC", std::nullopt}};
  ASSERT_TRUE(testkit::run("cmd.exe /c " + ini_batch_path(), o).has_value());
  EXPECT_EQ(testkit::read_file(exe_dir() + "\\refpath.rec"), "found\r\n");
}

TEST_F(OptionsCodePage, APathTheConsoleCannotCarryIsRefusedBeforeAnythingIsStored) {
  const std::string euro = refdata_dir() + "\\\x80";  // the euro sign: not in code page 437
  testkit::make_dirs(euro);
  auto before = ws_.read_params();
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 120, euro);  // the reference data path
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "'" + euro +
                           "' cannot be passed in a batch file: it holds a character that the "
                           "console's code page cannot carry.");
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(wait_loaded(dlg));
  expect_nothing_stored(before);
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_stored(before);
}

}  // namespace
