// The dialog's project list: the projects of the proj_file that line 5 of
// ntparams.dat locates (on this computer or mounted from another node), the
// question 512 when there is none, and the launch that follows OK.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbfront_run.h"
#include "keyfile/tests/support/fixture_writer.h"
#include "testkit/files.h"
#include "testkit/mount_node.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

constexpr char kQuestion[] =
    "The database proj_file could not be located or had no read access defined.  Do you wish to "
    "continue?";

// A proj_file laid out by the test's own writer, with the given signature.
void write_proj_file(const std::string& dir, const std::vector<std::string>& names,
                     int32_t signature = 18) {
  kftest::FixtureSpec spec;
  // The signature is set after project_header() has filled the header, so the parameter wins over
  // whatever that gave. ProjFileForeign passes 7 here to get a file with records that is still not
  // accepted as a list.
  spec.header = kftest::project_header();
  spec.header.signature = signature;
  for (const auto& n : names) spec.records.push_back(kftest::project_record(n));
  testkit::make_dirs(dir);
  kftest::make_fixture(spec).write(dir + "\\proj_file");
}

class ProjectList : public DbFrontTest {
 public:
  // Line 5 of ntparams.dat, the rest as the sample has it.
  void set_location(const std::string& location) {
    auto params = testkit::Workstation::sample_params();
    params[4] = location;
    ws_.write_params(params);
  }

  // The node "projnode", whose file system is the test's directory nodes\projnode.
  std::string add_node() {
    // The node is held by the fixture, not by this call, so that it is still there while dbfront
    // runs. The returned root is the local directory under which a test lays out the node's files.
    node_ = std::make_unique<testkit::ScopedMountNode>("projnode", ws_.dir() + "\\nodes\\projnode");
    return node_->root();
  }

  std::string projects_dir() const { return ws_.dir() + "\\projects"; }

  std::vector<std::string> listed(HWND dlg) const { return ui::combo_items(ui::item(dlg, 100)); }

  // Starts the dialog and waits until it is filled, with no question asked.
  HWND start_without_question(std::unique_ptr<testkit::Process>& p) {
    // A null result means that the dialog did not come up or was not filled in time, so callers
    // assert on it before they use the window. The check for a question comes after wait_loaded,
    // when one would already be on the screen, and therefore passes a timeout of 0.
    HWND dlg = start_dialog(p);
    if (!dlg || !wait_loaded(dlg)) return nullptr;
    EXPECT_FALSE(ui::wait_message_box(p->pid(), {}, 0)) << "no question is asked";
    return dlg;
  }

  // The dialog over a local proj_file of gamma, alpha and beta.
  HWND start_with_three_projects(std::unique_ptr<testkit::Process>& p) {
    set_location(projects_dir());
    // The names are given out of order on purpose: the list has to show alpha, beta, gamma, which
    // the order of writing would not produce.
    write_proj_file(projects_dir(), {"gamma", "alpha", "beta"});
    return start_without_question(p);
  }

  // Stays null in tests that never call add_node.
  std::unique_ptr<testkit::ScopedMountNode> node_;
};

// Picks a project from the list, types one, or leaves the field as filled; then
// a task button, or none; then OK.
struct Choice {
  const char* name;
  // Counts from zero in the list as shown, not as written: 1 is beta, although the file was given
  // gamma, alpha, beta.
  int pick;           // list entry to pick, or -1
  const char* typed;  // text to type, or nullptr
  int radio;          // task button to press, or 0
  const char* project;
  const char* task;
};

class ChosenProject : public ProjectList, public ::testing::WithParamInterface<Choice> {};

TEST_P(ChosenProject, IsStoredAndPassedWithTheTask) {
  const Choice& c = GetParam();
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_with_three_projects(p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ") << "line 7, although it is not in the list";
  EXPECT_TRUE(ui::is_checked(dlg, 202));

  HWND combo = ui::item(dlg, 100);
  if (c.pick >= 0) {
    ASSERT_TRUE(ui::combo_select(combo, c.pick));
    // OK takes the text of the field, so the test waits until the picked name stands there before
    // it goes on.
    ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == c.project; }, 3000));
  }
  if (c.typed) ui::set_item_text(dlg, 100, c.typed);
  if (c.radio) {
    ASSERT_TRUE(ui::click_item(dlg, c.radio));
    ASSERT_TRUE(testkit::wait_until([&] { return ui::is_checked(dlg, c.radio); }, 3000));
  }
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  // The driver runs as a process of its own after OK. Its arguments and its log entry can be
  // compared once it has finished, not as soon as the click returns.
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(pidd_bat(), expected_call(c.project, c.task));
  EXPECT_EQ(driver_args(), expected_args(c.project, c.task));
  EXPECT_EQ(ws_.read_params()[6], c.project) << "OK stores the project in line 7";
  // The release runs before the driver even when nothing was mounted, and then reports 0. A mount
  // entry in front of it would make this comparison fail.
  EXPECT_EQ(mount_log(), (std::vector<std::string>{"unmount_all released=0", "driver piddrv.bat"}))
      << "a local location mounts nothing";
}

// The expected task depends on the button: 201 gives IN, 203 gives PFD, and the untouched 202
// gives PID. The typed case shows that a name outside the list is stored and passed like a listed
// one.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChosenProject,
    ::testing::Values(Choice{"NothingChanged", -1, nullptr, 0, "LASTPROJ", "PID"},
                      Choice{"PickedWithKvt", 1, nullptr, 201, "beta", "IN"},
                      Choice{"TypedNotInTheListWithPfd", -1, "newproj", 203, "newproj", "PFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectList, TheFilledDialogOnScreen) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_with_three_projects(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(listed(dlg).size(), 3u);

  // The controls stand where the template puts them: one pair of dialog base
  // units maps every rectangle of the template to what the screen shows.
  struct Placed {
    int id;
    // These are edges, not a position with a size as a dialog template has them: OK runs from 15
    // to 65 and from 128 to 142, so it is 50 units wide and 14 high.
    RECT units;  // left, top, right, bottom
  } placed[] = {{IDOK, {15, 128, 65, 142}}, {IDCANCEL, {77, 128, 127, 142}},
                {3, {139, 128, 189, 142}},  {100, {64, 48, 151, 60}},
                {202, {57, 88, 87, 98}},    {203, {94, 88, 121, 98}},
                {201, {131, 88, 158, 98}},  {204, {50, 76, 161, 106}}};
  std::vector<RECT> shown;
  for (const auto& c : placed) shown.push_back(ui::rect_in_client(ui::item(dlg, c.id)));
  // Tells whether one pair of base units explains all the rectangles. Horizontal units are
  // quarters of base_x, vertical ones eighths of base_y: with 8 and 16, OK has its left edge at 15
  // * 8 / 4 = 30 and its top at 128 * 16 / 8 = 256. MulDiv rounds to the nearest pixel, so the
  // comparison can be exact.
  auto maps = [&](int base_x, int base_y) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const RECT& u = placed[i].units;
      const RECT& r = shown[i];
      bool combo = placed[i].id == 100;  // a combo box sizes its own edit field
      if (r.left != MulDiv(u.left, base_x, 4) || r.right != MulDiv(u.right, base_x, 4) ||
          r.top != MulDiv(u.top, base_y, 8) ||
          (!combo && r.bottom != MulDiv(u.bottom, base_y, 8))) {
        return false;
      }
    }
    return true;
  };
  bool placed_right = false;
  // The base units depend on the dialog's font and the screen's scaling, so they are searched for,
  // from one pixel per unit (4 and 8) up to eight (32 and 64). A single control out of place
  // leaves no pair that fits them all.
  for (int bx = 4; bx <= 32 && !placed_right; ++bx) {
    for (int by = 8; by <= 64 && !placed_right; ++by) placed_right = maps(bx, by);
  }
  EXPECT_TRUE(placed_right) << "OK at " << shown[0].left << "," << shown[0].top;
  EXPECT_FALSE(testkit::save_screenshot(dlg, "dbfront-dialog-filled").empty());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(ProjectList, WithoutALocationThereIsNoListAndNoQuestion) {
  // A blank-led line counts as empty, even when what follows it has a list.
  write_proj_file(projects_dir(), {"alpha"});
  // The second location is the directory that does hold a proj_file, with one blank in front, so
  // an empty list there can be put down to the blank. Each pass waits for its process to end
  // before the next one rewrites ntparams.dat.
  for (std::string location : {std::string(""), " " + projects_dir()}) {
    set_location(location);
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_without_question(p);
    ASSERT_NE(dlg, nullptr) << "'" << location << "'";
    EXPECT_TRUE(ui::is_enabled(dlg)) << "'" << location << "'";
    EXPECT_TRUE(listed(dlg).empty()) << "'" << location << "'";
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with_zero(*p));
  }
}

// A location that gives no list, and the answer to the question.
struct NoList {
  const char* name;
  void (*prepare)(ProjectList& t, std::string& location);
  bool go_on;  // Yes, else No
};

class WithoutAList : public ProjectList, public ::testing::WithParamInterface<NoList> {};

// Covers both answers. No ends the program with exit code 0, without a launch and with
// ntparams.dat unchanged; Yes leaves an open dialog with an empty list, in which a typed project
// can still be launched.
TEST_P(WithoutAList, AsksWhetherToGoOn) {
  const NoList& c = GetParam();
  std::string location;
  c.prepare(*this, location);
  set_location(location);
  // Read after set_location, so that a later difference can come from dbfront alone and not from
  // the test's own change.
  auto before = ws_.read_params();

  // Does not use start_without_question, which reports any box as a failure. Here the box is
  // expected while the start-up work is still under way.
  auto p = start("");
  HWND dlg = ui::wait_window(p->pid(), "Database Application", ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  auto box = ui::wait_message_box(p->pid(), "Problem with data entry");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, kQuestion);
  EXPECT_EQ(box->button_texts(), "Yes|No");
  EXPECT_STREQ(ui::icon_name(box->icon), "none");
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ") << "the question comes once the dialog is filled";

  if (!c.go_on) {
    ASSERT_TRUE(ui::answer(*box, IDNO));
    ASSERT_TRUE(ends_with_zero(*p));
    expect_nothing_launched();
    EXPECT_EQ(ws_.read_params(), before) << "ntparams.dat is not written";
    auto log = mount_log();
    ASSERT_FALSE(log.empty());
    // rfind with position 0 tests for a prefix; the number released is left open. As this is the
    // last entry, no driver entry follows it.
    EXPECT_EQ(log.back().rfind("unmount_all released=", 0), 0u) << "the mounts are released";
    return;
  }
  ASSERT_TRUE(ui::answer(*box, IDYES));
  // The dialog takes no input while the question is up, so the test waits for it to take input
  // again before it types and clicks.
  ASSERT_TRUE(ui::wait_takes_input(dlg));
  EXPECT_TRUE(listed(dlg).empty());
  ui::set_item_text(dlg, 100, "ANYPROJ");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(pidd_bat(), expected_call("ANYPROJ"));
}

// A directory path of exactly the given length below the test's directory.
std::string dir_of_length(const std::string& base, std::size_t length) {
  // Adds names of up to 60 characters until the length is reached. From a base of 100 characters
  // to 246: 101, then 161 and a backslash, 222 and a backslash, then 23 more. The base and its
  // backslash must be shorter than the length asked for, or the result is too long or ends in a
  // backslash.
  std::string dir = base + "\\";
  while (dir.size() < length) {
    std::size_t part = std::min<std::size_t>(60, length - dir.size());
    dir += std::string(part, 'L');
    // A backslash is added only when at least two characters can follow it, so the path does not
    // end in one here. If one or two characters are left, the next pass adds them to the same
    // name, which then has 61 or 62.
    if (dir.size() + 2 < length) dir += "\\";
  }
  return dir;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutAList,
    ::testing::Values(
        NoList{"LocationMissing",
               [](ProjectList& t, std::string& loc) { loc = t.projects_dir() + "\\none"; }, false},
        NoList{"LocationMalformed", [](ProjectList&, std::string& loc) { loc = "/usr/proj"; },
               true},
        NoList{"ProjFileMissing",
               [](ProjectList& t, std::string& loc) {
                 // The directory is made but no proj_file is put in it, unlike LocationMissing,
                 // where the directory itself does not exist.
                 loc = t.projects_dir();
                 testkit::make_dirs(loc);
               },
               false},
        NoList{"ProjFileForeign",
               [](ProjectList& t, std::string& loc) {
                 loc = t.projects_dir();
                 write_proj_file(loc, {"alpha", "beta"}, 7);
               },
               true},
        NoList{"ProjFileEmpty",
               [](ProjectList& t, std::string& loc) {
                 // The location keeps its trailing backslash while the file is written without it,
                 // since write_proj_file adds its own. This way the question is due to the file
                 // having no records, with a location form the other cases do not use.
                 loc = t.projects_dir() + "\\";
                 write_proj_file(loc.substr(0, loc.size() - 1), {});
               },
               false},
        NoList{"ProjFilePathOver255",  // 246 + "\proj_file"
               [](ProjectList& t, std::string& loc) {
                 // The file really exists and holds a project, so the length of 246 + 10 = 256 is
                 // what keeps it from being read. AProjFilePathOf255CharactersIsRead is the
                 // counterpart, one character shorter.
                 loc = dir_of_length(t.projects_dir(), 246);
                 write_proj_file(loc, {"alpha"});
               },
               true},
        NoList{"MountedButNotThere",
               [](ProjectList& t, std::string& loc) {
                 // The node itself is there, but /usr/none is never created below its root, so the
                 // missing directory is what leads to the question.
                 t.add_node();
                 loc = "projnode:/usr/none";
               },
               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectList, AProjFilePathOf255CharactersIsRead) {
  std::string dir = dir_of_length(projects_dir(), 245);
  // The 10 are the backslash and the nine characters of proj_file. The check also guards against a
  // test directory so long that dir_of_length overshoots.
  ASSERT_EQ(dir.size() + 10, 255u);
  write_proj_file(dir, {"alpha", "beta"});
  set_location(dir);
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_without_question(p);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{"alpha", "beta"}));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(ProjectList, MoreThan100ProjectsShowTheFirst100) {
  std::vector<std::string> names;
  // Gives 105 names from P1104 down to P1000, all with four digits so that text order equals
  // number order. The expected P1000 to P1099 are thus the first 100 by name, not the first 100
  // handed to the writer.
  for (int i = 104; i >= 0; --i) names.push_back("P" + std::to_string(1000 + i));
  write_proj_file(projects_dir(), names);
  set_location(projects_dir());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_without_question(p);
  ASSERT_NE(dlg, nullptr);
  auto shown = listed(dlg);
  ASSERT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown.front(), "P1000");
  EXPECT_EQ(shown.back(), "P1099");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

// A location on another node: written in line 5 in either form, or given by
// PROJ_ADDR and PROJ_FILE.
struct Remote {
  const char* name;
  const char* line5;
  const char* proj_addr;
  const char* proj_file;
  const char* below_root;  // where the node keeps the list
};

class OnAnotherNode : public ProjectList, public ::testing::WithParamInterface<Remote> {};

// Follows one mount from the list to the launch. The mount log must end up as mount, release of
// one mount, driver, in that order.
TEST_P(OnAnotherNode, TheMountedListIsShownAndReleasedBeforeTheLaunch) {
  const Remote& c = GetParam();
  std::string root = add_node();
  write_proj_file(root + c.below_root, {"remote2", "remote1"});
  set_location(c.line5);
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  if (c.proj_addr) env = {{"PROJ_ADDR", c.proj_addr}, {"PROJ_FILE", c.proj_file}};
  auto p = start("", {}, env);
  HWND dlg = ui::wait_window(p->pid(), "Database Application", ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::wait_until([&] { return listed(dlg).size() == 2; }, ui::kDefaultTimeout));
  EXPECT_EQ(listed(dlg), (std::vector<std::string>{"remote1", "remote2"}));
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_FALSE(ui::wait_message_box(p->pid(), {}, 0));

  ASSERT_TRUE(ui::combo_select(ui::item(dlg, 100), 0));
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == "remote1"; }, 3000));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  // By the time pidd.bat is there, the mount has been released.
  ASSERT_TRUE(
      testkit::wait_until([&] { return testkit::file_exists(ws_.bin_file("pidd.bat")); }, 15000));
  // The log is read as soon as pidd.bat exists, which shows that the release came before the file
  // was written. The driver may or may not have logged by then, hence at least two entries here
  // and exactly three once it is done.
  auto log = mount_log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "unmount_all released=1");
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(pidd_bat(), expected_call("remote1"));
  log = mount_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("mount node=projnode ", 0), 0u) << log[0];
  EXPECT_NE(log[0].find(" result=1 local=" + root + c.below_root), std::string::npos) << log[0];
  EXPECT_EQ(log[2], "driver piddrv.bat");
}

INSTANTIATE_TEST_SUITE_P(Forms, OnAnotherNode,
                         ::testing::Values(Remote{"NodeColonPath", "projnode:/usr/proj", nullptr,
                                                  nullptr, "\\usr\\proj"},
                                           Remote{"NodeAndDrivePath", "\\\\projnode\\d:\\proj",
                                                  nullptr, nullptr, "\\d\\proj"},
                                           Remote{"ProjAddrAndProjFile", "c:\\not\\used",
                                                  "projnode", "/usr/proj", "\\usr\\proj"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
