// qarn2dini.bat as written by options, run by the real cmd.exe: the product's
// variables are set where the workstation has none, kept where it has, forced
// in a batch-queue job; qarnloc.bat and the user's overrides are called.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "options_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::EnvChanges;
using options_test::OptionsTest;
using options_test::ends_with_zero;

class OptionsIniBatchRun : public OptionsTest {
 protected:
  OptionsIniBatchRun() {
    // The delivered qarnloc.bat stand-in: it records what the environment
    // holds when qarn2dini.bat calls it.
    testkit::write_file(exe_dir() + "\\qarnloc.bat",
                        "@echo off\r\n"
                        "echo APP_BIN=%APP_BIN%>%~dp0qarnloc.rec\r\n"
                        "echo PRO_DD_QARNNUC=%PRO_DD_QARNNUC%>>%~dp0qarnloc.rec\r\n"
                        "echo RefPath=%RefPath%>>%~dp0qarnloc.rec\r\n"
                        "echo QARN_LANGUAGE=%QARN_LANGUAGE%>>%~dp0qarnloc.rec\r\n"
                        "echo MS=%MS%>>%~dp0qarnloc.rec\r\n");
    testkit::write_file(ws_.dir() + "\\overrides.bat",
                        "@echo overrides called>" + ws_.dir() + "\\overrides.rec\r\n");
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    EXPECT_NE(dlg, nullptr);
    if (dlg) {
      EXPECT_TRUE(ui::click_item(dlg, IDOK));
      EXPECT_TRUE(ends_with_zero(*p));
    }
  }

  // Runs qarn2dini.bat in cmd with the environment given; the variables that
  // qarnloc.bat saw.
  std::map<std::string, std::string> run(const EnvChanges& env) {
    DeleteFileA((exe_dir() + "\\qarnloc.rec").c_str());
    testkit::LaunchOptions o;
    o.cwd = ws_.dir();
    o.env = {{"APP_BIN", std::nullopt},       {"PRO_DD_QARNNUC", std::nullopt},
             {"RefPath", std::nullopt},       {"QARN_LANGUAGE", std::nullopt},
             {"MS", std::nullopt},            {"QSUB_HOME", std::nullopt},
             {"QARN2D_RDBLOC", std::nullopt}};
    o.env.insert(o.env.end(), env.begin(), env.end());
    auto code = testkit::run("cmd.exe /c " + ini_batch_path(), o);
    EXPECT_TRUE(code.has_value());
    std::map<std::string, std::string> seen;
    for (const std::string& line : testkit::read_lines(exe_dir() + "\\qarnloc.rec")) {
      auto equals = line.find('=');
      if (equals != std::string::npos) seen[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return seen;
  }
};

TEST_F(OptionsIniBatchRun, UnsetVariablesAreSetFromTheStoredPaths) {
  auto seen = run({});
  EXPECT_EQ(seen["APP_BIN"], exe_dir() + "\\");
  EXPECT_EQ(seen["PRO_DD_QARNNUC"], resource_dir() + "\\");
  EXPECT_EQ(seen["RefPath"], refdata_dir() + "\\");
  EXPECT_EQ(seen["QARN_LANGUAGE"], "english");
  EXPECT_EQ(seen["MS"], "D:\\cad\\ustation");
  EXPECT_FALSE(testkit::file_exists(ws_.dir() + "\\overrides.rec"));
}

TEST_F(OptionsIniBatchRun, PresetVariablesAreKept) {
  // APP_BIN must still lead to qarnloc.bat, so it is preset to the same folder.
  auto seen = run({{"APP_BIN", exe_dir() + "\\"}, {"RefPath", "R:\\mine\\"}, {"QARN_LANGUAGE", "german"}});
  EXPECT_EQ(seen["RefPath"], "R:\\mine\\");
  EXPECT_EQ(seen["QARN_LANGUAGE"], "german");
  EXPECT_EQ(seen["PRO_DD_QARNNUC"], resource_dir() + "\\");
}

TEST_F(OptionsIniBatchRun, ABatchQueueJobForcesAllFour) {
  auto seen = run({{"QSUB_HOME", "c:\\queue"},
                   {"APP_BIN", "X:\\other\\"},
                   {"PRO_DD_QARNNUC", "Y:\\"},
                   {"RefPath", "Z:\\"},
                   {"QARN_LANGUAGE", "german"}});
  EXPECT_EQ(seen["APP_BIN"], exe_dir() + "\\");
  EXPECT_EQ(seen["PRO_DD_QARNNUC"], resource_dir() + "\\");
  EXPECT_EQ(seen["RefPath"], refdata_dir() + "\\");
  EXPECT_EQ(seen["QARN_LANGUAGE"], "english");
}

TEST_F(OptionsIniBatchRun, TheUsersOverridesAreCalled) {
  run({{"QARN2D_RDBLOC", ws_.dir() + "\\overrides.bat"}});
  EXPECT_EQ(testkit::read_file(ws_.dir() + "\\overrides.rec"), "overrides called\r\n");
}

}  // namespace
