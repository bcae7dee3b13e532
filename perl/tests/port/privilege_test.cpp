// The backup privilege step, each case in a process of its own (regprobe):
// one request per process, the fatal texts, a count error that does not count,
// and the handles the request opens are closed again.
#include <gtest/gtest.h>

#include <string>

#include "testenv.h"

#ifdef _WIN32
#include "testkit/paths.h"
#endif

namespace {

class PrivilegeStep : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testenv::fresh_dir();
#ifndef _WIN32
    testenv::set_env("NTLAYER_REGISTRY", testenv::join(dir_, "registry").c_str());
#endif
  }
  void TearDown() override {
    testenv::set_env("NTLAYER_PRIVILEGES", nullptr);
    testenv::set_env("NTLAYER_UNKNOWN_PRIVILEGES", nullptr);
  }
  std::string file(const std::string& name) const { return testenv::join(dir_, name); }
  static std::string probe(const std::string& steps) {
#ifdef _WIN32
    std::string program = testkit::bin_path("regprobe.exe");
#else
    std::string program = REGPROBE_PATH;
#endif
    return testenv::run_child(program, "regprobe " + steps);
  }
  std::string dir_;
};

TEST_F(PrivilegeStep, OnlyTheFirstPrivilegedCallRequestsIt) {
  // Once the probe turns the privilege off behind the port's back, the next
  // save goes straight to the system, which refuses it.
  EXPECT_EQ(probe("save:" + file("a.hiv") + " disable save:" + file("b.hiv")), "true\ndisabled\nfalse 1314\n");
}

TEST_F(PrivilegeStep, LoadingAHiveNeedsTheRestorePrivilegeToo) {
  std::string hive = file("a.hiv");
  EXPECT_EQ(probe("save:" + hive + " disable-restore load:" + hive), "true\ndisabled\nfalse 1314\n");
}

TEST_F(PrivilegeStep, ACountErrorDoesNotCount) {
  EXPECT_EQ(probe("badcount save:" + file("a.hiv")), "fatal usage: &RegSaveKey($hkey, $filename);\ntrue\n");
}

#ifndef _WIN32
// Wine 8 counts no handles (GetProcessHandleCount gives 0), so only the host's
// count tells.
TEST_F(PrivilegeStep, TheRequestClosesTheHandlesItOpens) {
  EXPECT_EQ(probe("handles save:" + file("a.hiv") + " handles"), "handles 0\ntrue\nhandles 0\n");
}

// The host's token can withhold a privilege.
TEST_F(PrivilegeStep, AWithheldPrivilegeIsFatalOnceThenTheSystemAnswers) {
  testenv::set_env("NTLAYER_PRIVILEGES", "");
  const struct {
    std::string steps;
    std::string out;
  } cases[] = {
      {"save:" + file("a.hiv") + " save:" + file("b.hiv"),
       "fatal Could not enable Backup privileges!\nfalse 1314\n"},
      {"unload save:" + file("a.hiv"), "fatal Could not enable Backup privleges\nfalse 1314\n"},
      {"load:" + file("a.hiv") + " restore:" + file("a.hiv"),
       "fatal Could not enable Backup privileges!\nfalse 1314\n"},
      {"restore:" + file("a.hiv"), "fatal Could not enable Backup privileges!\n"},
      {"badcount save:" + file("a.hiv"),
       "fatal usage: &RegSaveKey($hkey, $filename);\nfatal Could not enable Backup privileges!\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(probe(c.steps), c.out) << c.steps;
}

// The host's system can lack a privilege altogether.
TEST_F(PrivilegeStep, AnUnknownBackupPrivilegeIsFatalAndItsHandlesAreClosed) {
  testenv::set_env("NTLAYER_UNKNOWN_PRIVILEGES", "SeBackupPrivilege");
  EXPECT_EQ(probe("save:" + file("a.hiv") + " handles save:" + file("b.hiv")),
            "fatal Unable to get value of Backup privilege\nhandles 0\nfalse 1314\n");
}

TEST_F(PrivilegeStep, AnUnknownRestorePrivilegeLeavesTheStepAlone) {
  testenv::set_env("NTLAYER_UNKNOWN_PRIVILEGES", "SeRestorePrivilege");
  EXPECT_EQ(probe("save:" + file("a.hiv") + " handles"), "true\nhandles 0\n");
}

TEST_F(PrivilegeStep, AWithheldRestorePrivilegeFailsOnlyTheCallsThatNeedIt) {
  testenv::set_env("NTLAYER_PRIVILEGES", "SeBackupPrivilege");
  std::string hive = file("a.hiv");
  EXPECT_EQ(probe("save:" + hive + " load:" + hive + " restore:" + hive), "true\nfalse 1314\nfalse 1314\n");
}

TEST_F(PrivilegeStep, WithBothPrivilegesAHiveLoadsAndUnloads) {
  std::string hive = file("a.hiv");
  EXPECT_EQ(probe("save:" + hive + " load:" + hive + " unload restore:" + hive), "true\ntrue\ntrue\ntrue\n");
}
#endif

}  // namespace
