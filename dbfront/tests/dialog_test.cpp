// dbfront without a project name: its dialog DBFRONT on the common frame, used
// as an operator would, and the launch that follows OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dbfront_run.h"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/params_box.h"
#include "testkit/paths.h"
#include "testkit/registry.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using Dialog = DbFrontTest;

TEST_F(Dialog, ShowsTheLastProjectAndPidChecked) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(ui::is_checked(dlg, 202));
  EXPECT_FALSE(ui::is_checked(dlg, 203));
  EXPECT_FALSE(ui::is_checked(dlg, 201));
  EXPECT_EQ(ui::item_text(dlg, 202), "P&&&ID");
  EXPECT_EQ(ui::item_text(dlg, 203), "P&FD");
  EXPECT_EQ(ui::item_text(dlg, 201), "K&VT");
  EXPECT_EQ(ui::item_text(dlg, 204), "Task");
  EXPECT_EQ(ui::item_text(dlg, IDOK), "&OK");
  EXPECT_EQ(ui::item_text(dlg, IDCANCEL), "&Cancel");
  EXPECT_EQ(ui::item_text(dlg, 3), "&Help");
  EXPECT_TRUE(ui::combo_items(ui::item(dlg, 100)).empty()) << "no project-list location is set";
  EXPECT_FALSE(testkit::save_screenshot(dlg, "dbfront-dialog").empty());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

// Escape, the system menu's Close and the Cancel button end dbfront alike:
// nothing is stored, written or started.
TEST_F(Dialog, EscapeCloseAndCancelLaunchNothing) {
  auto before = ws_.read_params();
  for (int how = 0; how < 3; ++how) {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    // The typed name differs from the stored LASTPROJ, so a dialog that saved its contents on the
    // way out would show in the comparison below.
    ui::set_item_text(dlg, 100, "TYPED");
    if (how == 0) {
      ASSERT_TRUE(ui::press_escape(dlg));
    } else if (how == 1) {
      ui::close_from_system_menu(dlg);
    } else {
      ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    }
    ASSERT_TRUE(ends_with_zero(*p, 5000)) << "way " << how;
    expect_nothing_launched();
    EXPECT_EQ(ws_.read_params(), before);
  }
  auto log = mount_log();
  // The three runs add to the same log and each leaves one line, as WinMain releases the mounts
  // after a cancelled dialog too.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "unmount_all released=0") << "the mounts are released after the loop";
}

TEST_F(Dialog, EnterPressesOkAndTheDriverStartsAfterTheMountsAreReleased) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "NEWPROJ");
  ASSERT_TRUE(ui::press_enter(dlg));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_FALSE(ui::is_visible(dlg)) << "the dialog closes before the launch";
  EXPECT_EQ(pidd_bat(), expected_call("NEWPROJ", "PID"));
  EXPECT_EQ(driver_args(), expected_args("NEWPROJ", "PID"));
  auto params = ws_.read_params();
  ASSERT_EQ(params.size(), 14u);
  EXPECT_EQ(params[6], "NEWPROJ") << "OK stores the project";
  EXPECT_EQ(params[0], "c:\\qarn\\exe");
  EXPECT_EQ(params[13], "") << "empty slots are stored empty, not as dashes";
  EXPECT_EQ(testkit::read_file(ws_.bin_file("ntparams.dat")).substr(0, 13), "c:\\qarn\\exe\r\n");

  // The driver's own line follows the release in the mount library's log.
  auto log = mount_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "unmount_all released=0");
  EXPECT_EQ(log[1], "driver piddrv.bat");

  // It stays ten seconds after starting the driver: its end, as the system
  // dates it, comes well after the driver's run was seen.
  FILETIME seen{}, created{}, exited{}, kernel{}, user{};
  GetSystemTimeAsFileTime(&seen);
  ASSERT_TRUE(ends_with_zero(*p, 15000));
  ASSERT_TRUE(GetProcessTimes(p->handle(), &created, &exited, &kernel, &user));
  auto ms = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000;
  };
  EXPECT_GE(ms(exited), ms(seen) + 5000) << "dbfront stays ten seconds after starting the driver";
}

// Radio button 201 gives the task code IN although its caption reads KVT, so the code cannot be
// taken from the caption.
TEST_F(Dialog, TheCheckedTaskAndAnEmptyProjectArePassed) {
  struct Case {
    int radio;
    const char* task;
  } cases[] = {{201, "IN"}, {203, "PFD"}};
  for (const auto& c : cases) {
    // The round before stored an empty project, and start_dialog waits for LASTPROJ to appear, so
    // the sample has to be written again.
    ws_.write_params(testkit::Workstation::sample_params());
    // A piddrv.done from the round before would end the wait at once, and the old pidd.bat would
    // then be compared.
    DeleteFileA(ws_.bin_file("piddrv.done").c_str());
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    ui::set_item_text(dlg, 100, "");
    ASSERT_TRUE(ui::click_item(dlg, c.radio));
    // OK is clicked only when the button shows as checked, so that the launch uses the task under
    // test.
    ASSERT_TRUE(testkit::wait_until([&] { return ui::is_checked(dlg, c.radio); }, 3000));
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000)) << c.task;
    EXPECT_EQ(pidd_bat(), expected_call("-", c.task));
    EXPECT_EQ(ws_.read_params()[6], "") << "the empty project is stored empty";
  }
}

// On the command line a blank ends the project name, so only the dialog can pass on a name that
// contains one.
TEST_F(Dialog, ATypedProjectWithABlankIsRefused) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "my proj");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text.rfind("'my proj'", 0), 0u) << box->text;
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  expect_nothing_launched();
  ASSERT_TRUE(ui::answer(*box, IDOK));
  // WinMain returns 0 whatever the launch reports, so a refusal too ends with exit code 0.
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

TEST_F(Dialog, WithoutTheDriverOkStoresTheProjectAndShows518) {
  // dbfront looks for the driver only at the launch, after the dialog has closed; that is why the
  // project is stored although nothing can be started.
  DeleteFileA(ws_.bin_file("piddrv.bat").c_str());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "STORED");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  EXPECT_FALSE(ui::is_visible(dlg)) << "the box comes after the dialog has closed";
  EXPECT_EQ(box->text.rfind("Error the file piddrv.bat could not be located", 0), 0u);
  EXPECT_EQ(ws_.read_params()[6], "STORED");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  expect_nothing_launched();
}

TEST_F(Dialog, HelpWithoutTheHelpFileShowsMessage505) {
  // The object lives until the end of the test and so covers the help request below.
  testkit::HelpViewerOff no_viewer;
  ASSERT_EQ(FindWindowA("MS_WINHELP", nullptr), nullptr) << "a help viewer is running";
  auto p = start("");
  HWND dlg = ui::wait_window(p->pid(), "Database Application", ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == "LASTPROJ"; }, 10000));
  // With LASTPROJ left in place, a dialog filled anew from the file could not be told from one
  // that kept its contents.
  ui::set_item_text(dlg, 100, "KEPT");
  ASSERT_TRUE(testkit::help_shows_message_505(p->pid(), dlg));

  EXPECT_TRUE(ui::is_visible(dlg));
  EXPECT_EQ(ui::item_text(dlg, 100), "KEPT") << "the dialog keeps its contents";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

TEST_F(Dialog, HelpOpensRdbrefHlpAtContext1004AndCancelClosesIt) {
  testkit::RecordingHelpViewer viewer(ws_.dir());
  auto p = start("");
  HWND dlg = ui::wait_window(p->pid(), "Database Application", ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == "LASTPROJ"; }, 10000));
  ui::set_item_text(dlg, 100, "KEPT");
  ASSERT_TRUE(testkit::help_opens_context(p->pid(), dlg, viewer, 1004));
  EXPECT_EQ(ui::item_text(dlg, 100), "KEPT") << "the dialog keeps its contents";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_TRUE(testkit::help_was_closed(viewer));
  expect_nothing_launched();
}

TEST_F(Dialog, OkWhenTheParameterFileCannotBeWrittenKeepsTheDialog) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // Another program holds the file open, unshared.
  HANDLE held = CreateFileA(ws_.bin_file("ntparams.dat").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ui::set_item_text(dlg, 100, "UNSAVED");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  CloseHandle(held);

  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays open";
  EXPECT_EQ(ui::item_text(dlg, 100), "UNSAVED");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
  EXPECT_EQ(ws_.read_params()[6], "LASTPROJ");
}

TEST_F(Dialog, ParametersThatCannotBeLoadedCloseTheDialog) {
  ws_.remove_product_key();
  auto p = start("");
  auto box = ui::wait_message_box(p->pid(), "Setup problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text,
            "QARN2D product PathName could not be located in the registry. Redeliver product.");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  expect_nothing_launched();
}

// A copy of the program whose resource names no longer hold "DBFRONT" (they are
// kept as UTF-16 in the resource directory; the code's own ASCII name stays).
void rename_resources(const std::string& exe) {
  std::string image = testkit::read_file(exe);
  // The length is given because the text contains zero bytes, at the first of which a plain string
  // would end: seven letters of two bytes each make 14. Both names are equally long, so nothing in
  // the image moves.
  const std::string from("D\0B\0F\0R\0O\0N\0T\0", 14), to("D\0B\0F\0R\0O\0N\0X\0", 14);
  // The search may resume at the same place, since the replaced text no longer matches.
  for (auto at = image.find(from); at != std::string::npos; at = image.find(from, at)) {
    image.replace(at, to.size(), to);
  }
  testkit::write_file(exe, image);
}

TEST_F(Dialog, WithoutItsTemplateDbfrontEndsAtOnceShowingNothing) {
  // The image is changed on disk, so a private copy is used and the program shared by the other
  // tests stays as it is.
  std::string exe = private_copy("notemplate") + "\\dbfront.exe";
  rename_resources(exe);
  // Loaded as data, the file runs no code; the two lookups show that the renaming worked before
  // the test relies on it.
  HMODULE image = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(FindResourceA(image, "DBFRONT", RT_DIALOG), nullptr) << "the template is still there";
  EXPECT_NE(FindResourceA(image, "DBFRONX", RT_DIALOG), nullptr);
  FreeLibrary(image);

  auto p = start("", exe);
  bool shown = false;
  // Each poll also notes whether the process has a window. The result of the wait is not needed,
  // because ends_with_zero checks the end.
  testkit::wait_until(
      [&] {
        if (!ui::top_windows(p->pid()).empty()) shown = true;
        return !p->running();
      },
      10000);
  ASSERT_TRUE(ends_with_zero(*p, 1000));
  EXPECT_FALSE(shown) << "a window was shown";
  // When the dialog cannot be run, WinMain returns before it releases mounts or launches.
  expect_nothing_launched();
}

}  // namespace
