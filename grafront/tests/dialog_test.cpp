// grafront's dialog used as an operator would: selecting a graphics project
// opens the design-file picker in its directory, Browse, the task, OK's check
// of the design file, and the endings that launch nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grafront_run.h"
#include "open_dialog.h"
#include "testkit/files.h"
#include "testkit/help_viewer.h"
#include "testkit/params_box.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::GraFrontTest;
using grafront_test::ends_with;
using grafront_test::kDefaultEntry;
using grafront_test::open_dialog_types;
using grafront_test::open_named;
using grafront_test::wait_open_dialog;

// Shared steps for the dialog's tests. Controls go by their numbers in grafront_ids.h: 100 is the
// design-file edit, 101 Browse, 110 the project list, 205 and 206 the PID and PFD buttons.
class GraFrontDialog : public GraFrontTest {
 protected:
  // The dialog over good.gpr, with the default entry in force.
  HWND start_with_project(std::unique_ptr<testkit::Process>& p) {
    // The file must be there before the program starts, because the list is filled while the
    // dialog loads.
    write_gpr("good.gpr", good_lines());
    HWND dlg = start_dialog(p);
    if (dlg) {
      // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function returning
      // HWND cannot do.
      EXPECT_EQ(listed(dlg), (std::vector<std::string>{kDefaultEntry, "good.gpr"}));
    }
    return dlg;
  }

  // Waits until the button reads as checked, so that a following selection or OK sees PFD. A
  // failed ASSERT here leaves only this helper; the calling test goes on.
  void check_pfd(HWND dlg) {
    ASSERT_TRUE(ui::click_item(dlg, 206));
    ASSERT_TRUE(testkit::wait_until([&] { return ui::is_checked(dlg, 206); }, 3000));
  }
};

// Each task gets a process of its own, as the dialog always opens with PID checked. The project's
// picker offers the task's own type alone, without the *.dgn that Browse adds.
TEST_F(GraFrontDialog, SelectingAProjectOpensThePickerInItsDesignDirectory) {
  for (bool pfd : {false, true}) {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_with_project(p);
    ASSERT_NE(dlg, nullptr);
    if (pfd) check_pfd(dlg);
    // Index 0 is the default entry, so index 1 is good.gpr.
    ASSERT_TRUE(ui::list_click(ui::item(dlg, 110), 1));
    HWND open = wait_open_dialog(p->pid());
    ASSERT_NE(open, nullptr);
    std::string pattern = pfd ? "*.pfd" : "*.pid";
    EXPECT_EQ(open_dialog_types(open),
              (std::vector<std::string>{"Selected Files (" + pattern + ")", "All Files (*.*)"}));
    // A bare name lands in the directory that line 8 names.
    ASSERT_TRUE(open_named(open, "chosen.pid"));
    ASSERT_TRUE(ui::wait_gone(open));
    ASSERT_TRUE(testkit::wait_until(
        [&] { return ui::item_text(dlg, 100) == design_dir() + "\\chosen.pid"; }, 5000))
        << ui::item_text(dlg, 100);
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with(*p, 0));
  }
}

// The patterns follow the radio button at the moment of the click, so PFD is checked before Browse
// is pressed.
TEST_F(GraFrontDialog, BrowseOffersTheTasksPatternsAndFillsTheEdit) {
  for (bool pfd : {false, true}) {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    if (pfd) check_pfd(dlg);
    // With only a directory in the edit, the picker starts there, and the bare name "x.dgn"
    // entered below comes back as the full path design_file().
    ui::set_item_text(dlg, 100, design_dir());
    ASSERT_TRUE(ui::click_item(dlg, 101));
    HWND open = wait_open_dialog(p->pid());
    ASSERT_NE(open, nullptr);
    std::string pattern = pfd ? "*.pfd;*.dgn" : "*.pid;*.dgn";
    EXPECT_EQ(open_dialog_types(open),
              (std::vector<std::string>{"Selected Files (" + pattern + ")", "All Files (*.*)"}));
    ASSERT_TRUE(open_named(open, "x.dgn"));
    ASSERT_TRUE(ui::wait_gone(open));
    ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == design_file(); }, 5000))
        << ui::item_text(dlg, 100);
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with(*p, 0));
  }
}

// A bare name has no directory to resolve, so take_ok shows the box and returns before anything is
// saved or the dialog is ended.
TEST_F(GraFrontDialog, ADesignFileWithoutADirectoryBrings521AndTheDialogStays) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "nodirectory.dgn");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Problem with data entry");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text,
            "The design file could not be located or had no read access defined. Do you wish to "
            "continue?");
  // The single button only dismisses the box; however the question reads, the answer does not
  // carry the launch on.
  EXPECT_EQ(box->button_texts(), "OK");
  EXPECT_EQ(box->icon, ui::Icon::none);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg));
  expect_nothing_launched();
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
}

// Follows one mount-node path through OK: it is resolved, stored in ntparams.dat, then written
// into the batch file, and both places must show the same local path.
TEST_F(GraFrontDialog, PfdOkStoresTheResolvedDesignFileAndStartsPfdgBat) {
  std::string root = add_node();
  testkit::make_dirs(root + "\\designs");
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  check_pfd(dlg);
  // A design file on the mount node: stored and passed as its local path.
  ui::set_item_text(dlg, 100, "gnode:/designs/plant.pfd");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  // The batch file and the parameters are read only once the driver has finished, when both have
  // surely been written.
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  std::string local = root + "\\designs\\plant.pfd";
  // The default entry is in force, so the text is the call and its CR LF, without setlocal or set
  // lines.
  EXPECT_EQ(batch("PFD"), expected_call(local, "LASTPROJ", "PFD") + "\r\n");
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("PIDg.bat")));
  auto stored = ws_.read_params();
  EXPECT_EQ(stored[7], local) << "line 8 is the resolved local path";
  EXPECT_EQ(stored[6], "LASTPROJ");
  // The launch puts dashes into its slots in memory only, after the dialog has saved them.
  EXPECT_EQ(stored[4], "") << "empty slots are stored empty, not as dashes";
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontDialog, AnUnwritableParameterFileGives517AndTheDialogStays) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // Share mode 0 keeps every other process from opening the file while this handle is open, so the
  // save fails. It is taken after the dialog has loaded, since loading has to read the same file.
  HANDLE held = CreateFileA(ws_.bin_file("ntparams.dat").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  CloseHandle(held);
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays";
  expect_nothing_launched();
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontDialog, CancelEscapeAndCloseLaunchNothingAndReleaseTheMounts) {
  // The node comes before good_lines(), which puts one setting on it only if it exists. Resolving
  // that setting for the list makes the mount that is counted below.
  add_node();
  write_gpr("good.gpr", good_lines());
  auto before = ws_.read_params();
  for (int how = 0; how < 3; ++how) {
    // A new log for each way of closing, so that its last line cannot come from the pass before.
    DeleteFileA((ws_.dir() + "\\mount.log").c_str());
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    if (how == 0) {
      ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    } else if (how == 1) {
      ASSERT_TRUE(ui::press_escape(dlg));
    } else {
      ui::close_from_system_menu(dlg);
    }
    ASSERT_TRUE(ends_with(*p, 0)) << how;
    expect_nothing_launched();
    EXPECT_EQ(ws_.read_params(), before);
    auto log = mount_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "unmount_all released=1") << "the node's mount is released";
  }
}

// The dialog has already saved and closed when the write fails, so answering the box ends the
// program. launch_graphics_driver returns 0, which makes WinMain release the mounts.
TEST_F(GraFrontDialog, ABatchFileThatCannotBeWrittenStartsNothing) {
  testkit::make_dirs(ws_.bin_file("PIDg.bat"));  // a folder in the file's place
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "CreateProcess problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("piddrv.args"))) << "the driver ran";
  auto log = mount_log();
  ASSERT_FALSE(log.empty());
  // The count is 0 because this test adds no node; the line still proves that the release was
  // called.
  EXPECT_EQ(log.back(), "unmount_all released=0") << "nothing started: the mounts are released";
}

TEST_F(GraFrontDialog, AProjectDirectoryThatNoLongerResolvesBrings522) {
  write_gpr("good.gpr", good_lines());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(listed(dlg).size(), 2u);
  // Moved after the list was filled: the entry can still be clicked though its directory is gone.
  ASSERT_TRUE(MoveFileA(gpr_dir().c_str(), (gpr_dir() + ".moved").c_str()));
  ASSERT_TRUE(ui::list_click(ui::item(dlg, 110), 1));
  auto box = ui::wait_message_box(p->pid(), "Access problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, "Attempt to locate path that was successfully located earlier failed.");
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  // Index 0, the default entry, has to be selected again once the box is answered.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::list_selection(ui::item(dlg, 110)) == 0; }, 5000));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontDialog, HelpWithoutTheHelpFileShowsMessage505) {
  // Declared ahead of the process, so it is destroyed after it and holds for the whole run.
  testkit::HelpViewerOff no_viewer;
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::help_shows_message_505(p->pid(), dlg));
  EXPECT_TRUE(ui::is_visible(dlg));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontDialog, HelpOpensRdbrefHlpAtContext1003AndCancelClosesIt) {
  testkit::RecordingHelpViewer viewer(ws_.dir());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // 1003 is GRAFRONT_HELP_CONTEXT, which the Help button passes to show_front_help.
  ASSERT_TRUE(testkit::help_opens_context(p->pid(), dlg, viewer, 1003));
  EXPECT_TRUE(ui::is_visible(dlg));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
  // Asked only after the program has ended, because it is Cancel that closes the help.
  EXPECT_TRUE(testkit::help_was_closed(viewer));
}

// The dialog opens without piddrv.bat, as the file is first looked for in launch_graphics_driver.
// By then the dialog has ended, so the box's OK is followed by the exit and no Cancel is needed.
TEST_F(GraFrontDialog, WithoutPiddrvBatOkShows518) {
  DeleteFileA(ws_.bin_file("piddrv.bat").c_str());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_NE(box->text.find("piddrv.bat could not be located"), std::string::npos);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

// A project whose file can no longer be read, or whose design directory no
// longer resolves, brings its box and puts the default entry back: OK never
// writes another file's settings.
TEST_F(GraFrontDialog, AProjectThatCannotBeReadPutsTheDefaultBack) {
  struct Case {
    const char* name;
    const char* caption;
  } cases[] = {{"deleted", "Data file problem"}, {"design dir gone", "Access problem"}};
  for (const Case& c : cases) {
    ws_.write_params(params());
    // The first case runs the driver to its end; its piddrv.done is removed so that the second
    // case's wait cannot be met by the earlier run.
    DeleteFileA(ws_.bin_file("piddrv.done").c_str());
    testkit::remove_tree(ws_.dir() + "\\elsewhere");
    auto other = good_lines();
    // b.gpr gets a design directory of its own, so removing it leaves a.gpr and the design file of
    // the final launch intact.
    other[7] = ws_.dir() + "\\elsewhere";
    testkit::make_dirs(other[7]);
    write_gpr("a.gpr", good_lines());
    write_gpr("b.gpr", other);
    auto lines = params();
    // Index 12 is the stored project name. With a.gpr preselected, its settings are already in the
    // table when b.gpr fails, so settings left behind would show up in the batch file.
    lines[12] = "a.gpr";
    ws_.write_params(lines);

    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(ui::list_selection(ui::item(dlg, 110)), 1) << "a.gpr is preselected";
    if (std::string(c.name) == "deleted") {
      DeleteFileA((gpr_dir() + "\\b.gpr").c_str());
    } else {
      testkit::remove_tree(other[7]);
    }
    // The entries are the default at 0, a.gpr at 1 and b.gpr at 2.
    ASSERT_TRUE(ui::list_click(ui::item(dlg, 110), 2));
    auto box = ui::wait_message_box(p->pid(), c.caption);
    ASSERT_TRUE(box.has_value()) << c.name;
    EXPECT_EQ(box->icon, ui::Icon::error);
    if (std::string(c.caption) == "Access problem") {
      EXPECT_EQ(box->text, "Attempt to locate path that was successfully located earlier failed.");
    }
    ASSERT_TRUE(ui::answer(*box, IDOK));
    ASSERT_TRUE(testkit::wait_until(
        [&] { return ui::list_selection(ui::item(dlg, 110)) == 0; }, 5000))
        << "the default entry is selected again";
    ASSERT_TRUE(ui::click_item(dlg, IDOK));
    ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000)) << c.name;
    // The call alone, without set lines: neither a.gpr's settings nor b.gpr's have reached the
    // batch file.
    EXPECT_EQ(batch(), expected_call(design_file()) + "\r\n") << c.name;
    // The stored name is emptied too, so the next start does not select a.gpr again.
    EXPECT_EQ(ws_.read_params()[12], "");
    ASSERT_TRUE(ends_with(*p, 0));
  }
}

TEST_F(GraFrontDialog, AShortFileReadAfterAFullOneIsNotListed) {
  // "a.gpr" is read first in the system's order, then the 7-line "b.gpr".
  write_gpr("a.gpr", good_lines());
  auto seven = good_lines();
  seven.pop_back();
  write_gpr("b.gpr", seven);
  auto lines = params();
  lines[12] = "b.gpr";
  ws_.write_params(lines);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{kDefaultEntry, "a.gpr"}));
  // The parameters name b.gpr, but a file that is not listed cannot be selected, so the default
  // entry is in force and the batch file below has no set lines.
  EXPECT_EQ(ui::list_selection(ui::item(dlg, 110)), 0);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(batch(), expected_call(design_file()) + "\r\n");
  ASSERT_TRUE(ends_with(*p, 0));
}

}  // namespace
