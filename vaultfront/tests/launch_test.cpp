// What follows OK: the parameters read again, the project-list location split
// for the driver, the checks, archstrt.bat and the driver's start, and every
// refusal, after which nothing is written or started and the exit code is 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyfile/tests/support/fixture_writer.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"
#include "vaultfront_run.h"

namespace {

namespace ui = testkit::ui;
using vaultfront_test::Env;
using vaultfront_test::ends_with_zero;
using vaultfront_test::expect_box_then_exit;
using vaultfront_test::system_text;
using vaultfront_test::trimmed;
using vaultfront_test::VaultFrontTest;

// Shared steps for the tests that press OK. A test prepares the files, calls ok_with(), and then
// waits either for the driver or for a box.
class VaultLaunch : public VaultFrontTest {
 protected:
  // Starts vaultfront over the sample parameters with these changes, answers
  // the project-list question when the location brings it, types the project
  // and presses OK.
  std::unique_ptr<testkit::Process> ok_with(const std::vector<std::string>& params,
                                            const std::string& project, bool question,
                                            Env env = {}) {
    // The parameters have to be on disk before the process starts, as the dialog is filled from
    // them.
    ws_.write_params(params);
    auto p = start({}, std::move(env));
    HWND dlg = wait_dialog(*p);
    // EXPECT instead of ASSERT, since ASSERT returns without a value and this function has to
    // return the process. Without a dialog the caller still gets it, and its own checks then fail.
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return p;
    // The flag has to match the location: the answer must be given before the dialog takes input,
    // and no question comes for an undefined location.
    if (question) answer_list_question(*p, IDYES);
    EXPECT_TRUE(ui::wait_takes_input(dlg));
    ui::set_item_text(dlg, 100, project);
    EXPECT_TRUE(ui::click_item(dlg, IDOK));
    return p;
  }

  static std::vector<std::string> with_location(const std::string& location) {
    auto params = testkit::Workstation::sample_params();
    params[4] = location;
    return params;
  }
};

// Line 5 and the node and path that the driver receives.
struct Location {
  const char* name;
  // What the user configured; path and node below are what the driver must receive for it.
  const char* line5;
  const char* path;
  const char* node;  // nullptr: this computer
};

class VaultLocation : public VaultLaunch, public ::testing::WithParamInterface<Location> {};

TEST_P(VaultLocation, ArrivesAsNodeAndPath) {
  const Location& c = GetParam();
  // The computer's name is known at run time alone, so the table leaves the node null and it is
  // filled in here.
  std::string node = c.node ? c.node : testkit::computer_name();
  // None of these can be reached here: the list question comes first.
  auto p = ok_with(with_location(c.line5), "ARCH1", true);
  // The argument file and the batch file are compared after the driver has finished, so that
  // neither is read half-written.
  ASSERT_TRUE(wait_driver_done());
  EXPECT_EQ(driver_args(), (std::vector<std::string>{"c:\\qarn\\exe", "c:\\qarn\\resource",
                                                     "english", c.path, node, "ARCH1"}));
  EXPECT_EQ(archstrt_bat(), expected_command(c.path, node, "ARCH1"))
      << "archstrt.bat holds the command and one CR LF";
  // The split works on buffers of its own: "c:\projects" reaches the driver with a closing
  // backslash but stays without one in ntparams.dat.
  EXPECT_EQ(ws_.read_params()[4], c.line5) << "line 5 is stored as it was";
}

// A path that begins with "/" is closed by "/", others by a backslash, and one already closed gets
// no second separator. "ab:" has two letters before the colon, so it is a node with an empty path,
// which becomes "\"; the single letter of "c:\projects" is a drive.
INSTANTIATE_TEST_SUITE_P(
    Table, VaultLocation,
    ::testing::Values(Location{"NodeColonPath", "server:/usr/proj", "/usr/proj/", "server"},
                      Location{"NodeColonPathWithSlash", "server:/usr/proj/", "/usr/proj/", "server"},
                      Location{"LocalPath", "c:\\projects", "c:\\projects\\", nullptr},
                      Location{"LocalPathWithBackslash", "c:\\projects\\", "c:\\projects\\", nullptr},
                      Location{"UncPath", "\\\\server\\share\\proj", "\\\\server\\share\\proj\\",
                               nullptr},
                      Location{"NodeAlone", "ab:", "\\", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// A location that the driver cannot be given: the box, then the end.
struct Refused {
  const char* name;
  // A std::string and not a literal, because one case builds its location from kLongPath.
  std::string line5;
  // False for the empty and the blank-led location, which count as not defined and bring no
  // question.
  bool question;  // the dialog asks about the list first
  const char* caption;
  std::string text;
};

class VaultRefusedLocation : public VaultLaunch, public ::testing::WithParamInterface<Refused> {};

TEST_P(VaultRefusedLocation, ShowsItsBoxAndStartsNothing) {
  const Refused& c = GetParam();
  auto p = ok_with(with_location(c.line5), "STORED", c.question);
  expect_box_then_exit(*p, c.caption, c.text);
  expect_nothing_launched();
  // OK writes ntparams.dat before the launch looks at the location, so the project stays stored
  // although the launch is refused.
  EXPECT_EQ(ws_.read_params()[6], "STORED") << "OK has stored the project";
}

// 3 + 252 characters fit the limit of 255 by themselves; the closing backslash makes 256, which is
// one too many.
const std::string kLongPath = "c:\\" + std::string(252, 'p');  // 255 characters

// " c:\projects" is refused as undefined because of its leading blank, whatever follows it.
// "/usr/proj" has neither a node nor a drive and so is no path spec.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultRefusedLocation,
    ::testing::Values(
        Refused{"Empty", "", false, "Batch file problem",
                "The database proj_file location has not been defined.  Use - Set Options - "},
        Refused{"BlankLed", " c:\\projects", false, "Batch file problem",
                "The database proj_file location has not been defined.  Use - Set Options - "},
        Refused{"NoPathSpec", "/usr/proj", true, "Directory Path problem",
                "'/usr/proj' Had a syntax error and could not be parsed.  Please enter path again."},
        Refused{"PathTooLongForItsSeparator", kLongPath, true, "Directory Path problem",
                "'" + kLongPath +
                    "' is too long: with its closing separator its path would be longer than 255 "
                    "characters."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VaultLaunch, WithoutTheDriverShowsVaultfronts518) {
  DeleteFileA(ws_.bin_file("archdrv.bat").c_str());
  // The location has to be a valid one here: it is split before the driver is looked for, and a
  // bad one would end the launch with a different box.
  auto p = ok_with(with_location("server:/usr/proj"), "STORED", true);
  expect_box_then_exit(*p, "Batch file problem",
                       "Error with the file archdrv.bat, could not be located or had no read "
                       "access.  This is a required file delivered by setup.");
  expect_nothing_launched();
}

// A value that cannot stand in the batch line as one word.
struct Value {
  const char* name;
  // -1 leaves the parameters alone; the refused value is then the typed project.
  int line;  // of ntparams.dat, from 0
  std::string value;
  std::string project;
  // Can differ from value, because the check sees the location after the split: "c:\my projects"
  // is named with its closing backslash, and of "ser^ver:/usr/proj" just the node "ser^ver" is
  // named.
  std::string refused;  // as the box names it
  // Selects which of the two box texts is expected.
  bool word;            // refused as one word only (a blank)
};

class VaultRefusedValue : public VaultLaunch, public ::testing::WithParamInterface<Value> {};

TEST_P(VaultRefusedValue, IsNamedInABoxAndNothingIsWritten) {
  const Value& c = GetParam();
  auto params = with_location("server:/usr/proj");
  if (c.line >= 0) params[c.line] = c.value;
  // A line-5 path of this computer is not found: the question comes for all.
  auto p = ok_with(params, c.project, true);
  std::string text = c.word ? "'" + c.refused +
                                  "' cannot be passed in a batch file as one word: it holds a blank, a "
                                  "comma, a semicolon or an equals sign."
                            : "'" + c.refused +
                                  "' cannot be passed in a batch file: it holds a double quote, one "
                                  "of the characters & | < > ^ % or a control character.";
  expect_box_then_exit(*p, "Batch file problem", text);
  // The values are checked before archstrt.bat is written, so a refusal leaves no batch file
  // behind.
  expect_nothing_launched();
}

// Each case spoils a single value. The check stops at the first one it refuses, so a second bad
// value would make the expected box depend on the order of checking.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultRefusedValue,
    ::testing::Values(
        Value{"ProjectWithAmpersand", -1, "", "a&b", "a&b", false},
        Value{"ProjectWithBlank", -1, "", "two words", "two words", true},
        Value{"ExePathWithPercent", 0, "c:\\qarn%PATH%", "P1", "c:\\qarn%PATH%", false},
        Value{"LanguageWithBlank", 5, "english french", "P1", "english french", true},
        Value{"LocationWithBlank", 4, "c:\\my projects", "P1", "c:\\my projects\\", true},
        Value{"NodeWithCaret", 4, "ser^ver:/usr/proj", "P1", "ser^ver", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the dashes the command interpreter would drop the empty values, and "/usr/proj/" would
// arrive as the first argument instead of the fourth.
TEST_F(VaultLaunch, EmptyPathsAndLanguageArriveAsDashesInTheirPlaces) {
  auto params = with_location("server:/usr/proj");
  params[0] = "";
  // Not empty, but blank-led, which is treated alike: the whole value is replaced, not just its
  // blank.
  params[1] = " c:\\blank\\led";
  params[5] = "";
  auto p = ok_with(params, "P1", true);
  ASSERT_TRUE(wait_driver_done());
  EXPECT_EQ(driver_args(),
            (std::vector<std::string>{"-", "-", "-", "/usr/proj/", "server", "P1"}));
  EXPECT_EQ(archstrt_bat(), ws_.bin() + "\\archdrv.bat - - - /usr/proj/ server P1\r\n");
  auto stored = ws_.read_params();
  // The dashes are put into the loaded parameters after OK has stored them, so the file shows the
  // values as they were before.
  EXPECT_EQ(stored[0], "") << "ntparams.dat keeps the empty values";
  EXPECT_EQ(stored[1], " c:\\blank\\led");
  EXPECT_EQ(stored[5], "");
}

// archstrt.bat that cannot be made (one whose content cannot be written: the
// full-disk tests).
TEST_F(VaultLaunch, AnArchstrtBatThatCannotBeCreatedStartsNothing) {
  testkit::make_dirs(ws_.bin_file("archstrt.bat"));  // a directory in its place
  auto p = ok_with(with_location("server:/usr/proj"), "P1", true);
  // A failed write of the batch file is shown under the same caption as a failed start.
  auto box = ui::wait_message_box(p->pid(), "CreateProcess problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(trimmed(box->text), system_text(ERROR_ACCESS_DENIED)) << "the system's own text";
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  // The driver's argument file is looked for, since the name archstrt.bat exists in this test as a
  // directory.
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("archdrv.args"))) << "the driver ran";
}

// A location on another node, written in line 5 or given by PROJ_ADDR and
// PROJ_FILE: listed through the mount, released before the driver runs.
struct Remote {
  const char* name;
  const char* line5;
  const char* proj_addr;
  const char* proj_file;
};

class VaultOnAnotherNode : public VaultLaunch, public ::testing::WithParamInterface<Remote> {};

// Checks the whole path of a remote location: mounted for the list, released by WinMain once the
// dialog has ended, and then handed to the driver as node and path.
TEST_P(VaultOnAnotherNode, TheMountIsReleasedBeforeTheDriverRuns) {
  const Remote& c = GetParam();
  std::string root = add_node();
  kftest::FixtureSpec spec;
  spec.header = kftest::project_header();
  // Given in reverse order, so that the expected list also shows the sorting.
  spec.records = {kftest::project_record("remote2"), kftest::project_record("remote1")};
  // The directories below the node's root mirror the location's path "/usr/proj".
  testkit::make_dirs(root + "\\usr\\proj");
  kftest::make_fixture(spec).write(root + "\\usr\\proj\\proj_file");
  Env env;
  if (c.proj_addr) env = {{"PROJ_ADDR", c.proj_addr}, {"PROJ_FILE", c.proj_file}};

  std::unique_ptr<testkit::Process> p;
  set_location(c.line5);
  // No question is answered: the list can be read through the mount, so none is expected.
  HWND dlg = start_dialog(p, env);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ui::combo_items(ui::item(dlg, 100)), (std::vector<std::string>{"remote1", "remote2"}));
  ASSERT_TRUE(ui::combo_select(ui::item(dlg, 100), 0));
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == "remote1"; }, 3000));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(wait_driver_done());
  // The launch waits up to ten seconds on its child after the start, which is why the process is
  // still there when the driver has finished.
  EXPECT_TRUE(p->running()) << "vaultfront stays a while after starting the driver";
  EXPECT_EQ(driver_args(), (std::vector<std::string>{"c:\\qarn\\exe", "c:\\qarn\\resource",
                                                     "english", "/usr/proj/", "projnode",
                                                     "remote1"}));
  auto log = mount_log();
  // Exactly three entries: one mount, its release and the driver. A mount left over or a release
  // after the start would change the count or the order.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("mount node=projnode ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "unmount_all released=1");
  EXPECT_EQ(log[2], "driver archdrv.bat");
  EXPECT_EQ(ws_.read_params()[4], "projnode:/usr/proj") << "OK stores the location in force";
  // 15 seconds leave room for the ten-second wait after the start.
  ASSERT_TRUE(ends_with_zero(*p, 15000));
}

INSTANTIATE_TEST_SUITE_P(Forms, VaultOnAnotherNode,
                         ::testing::Values(Remote{"InLine5", "projnode:/usr/proj", nullptr, nullptr},
                                           Remote{"ByProjAddrAndProjFile", "c:\\not\\used",
                                                  "projnode", "/usr/proj"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
