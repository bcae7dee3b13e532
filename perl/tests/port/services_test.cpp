// The port's small services: the read-only variables, the user name, the ids,
// error texts and sleep.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "harness.h"
#include "platform.h"
#include "port/nt_services.h"
#include "testenv.h"

namespace {

std::string system_user() {
  char name[512];
  DWORD size = sizeof name;
  // The fallback is the text that the tests also use for a name the system cannot give.
  return GetUserNameA(name, &size) ? name : "<Unknown>";
}

std::string system_node() {
  char name[512];
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "<Unknown>";
}

std::string file_system_of(const char* root) {
  char name[80] = {};
  return GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, name, sizeof name) ? name : "<Unknown>";
}

std::string system_message(DWORD code) {
  char text[512];
  // FormatMessage returns the length without the final zero byte, or 0 for a code it has no text
  // for, which makes an empty string here. Inserts are ignored because no arguments are supplied
  // for a text with %1 in it.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  return std::string(text, n);
}

class UserVariables : public ::testing::Test {
 protected:
  // The harness has to be in place before userinit, which hands the variables over to it.
  void SetUp() override {
    harness::install();
    EXPECT_EQ(userinit(), 0);
  }
};

TEST_F(UserVariables, ReadTheSystemsNames) {
  EXPECT_EQ(harness::read_variable("LoginName"), system_user());
  EXPECT_EQ(harness::read_variable("NodeName"), system_node());
  // getlogin and LoginName share one name, asked once
  const char* login = nt_getlogin();
  EXPECT_EQ(login, system_user());
  // Both sides are char pointers, so this compares addresses: the second call must give the very
  // same buffer. The line before compares the text, since one side there is a std::string.
  EXPECT_EQ(nt_getlogin(), login);
}

TEST_F(UserVariables, FsTypeFollowsTheCurrentDrive) {
#ifdef _WIN32
  const char* roots[] = {"C:\\", "Z:\\"};
#else
  const char* roots[] = {"/"};
#endif
  for (const char* root : roots) {
    testenv::change_dir(root);
    EXPECT_EQ(harness::read_variable("FsType"), file_system_of(root)) << root;
  }
  // The loop would also pass if both sides were "<Unknown>"; this makes sure that the last root
  // gave a real file system name.
  EXPECT_NE(harness::read_variable("FsType"), "<Unknown>");
}

TEST_F(UserVariables, AssignmentWarnsAndChangesNothing) {
  std::string before = harness::read_variable("LoginName");
  // Empties the list, so that the warning compared below can come from the assignment alone.
  harness::take_warnings();
  harness::assign_variable("LoginName", "x");
  EXPECT_EQ(harness::take_warnings(), (std::vector<std::string>{"Attempt to set read-only system variable\n"}));
  EXPECT_EQ(harness::read_variable("LoginName"), before);
  EXPECT_EQ(userset(2, harness::scalar("NTFS")), -1);
}

TEST_F(UserVariables, WrongIndexesAreFatal) {
  try {
    userget(3, harness::scalar());
    FAIL();
  } catch (const harness::Fatal& e) {
    EXPECT_STREQ(e.what(), "Unknown user variable value (3)\n");
  }
  try {
    userset(-1, harness::scalar());
    FAIL();
  } catch (const harness::Fatal& e) {
    EXPECT_STREQ(e.what(), "Unknown user variable id passed to userset: -1\n");
  }
}

TEST(Identity, EveryIdIsZeroAndOnlyZeroCanBeSet) {
  EXPECT_EQ(nt_getuid() + nt_geteuid() + nt_getgid() + nt_getegid(), 0);
  EXPECT_EQ(nt_setuid(0), 0);
  EXPECT_EQ(nt_setuid(1), -1);
  EXPECT_EQ(nt_setgid(0), 0);
  EXPECT_EQ(nt_setgid(500), -1);
  EXPECT_EQ(nt_ioctl(0, 0x5401, nullptr), -1);
  EXPECT_EQ(nt_getpid(), GetCurrentProcessId());
}

TEST(ErrorTexts, RunTimeTextsUpTo43AndSystemTextsAbove) {
  for (int code = 0; code <= 43; ++code) {
    // Kept as a copy, because strerror may reuse its buffer when nt_strerror runs.
    std::string expected = std::strerror(code);
    EXPECT_EQ(nt_strerror(code), expected) << code;
  }
  // a Windows Sockets code: the system's text with its line end
  std::string refused = nt_strerror(10061);
  EXPECT_EQ(refused, system_message(10061));
  EXPECT_EQ(refused.substr(refused.size() - 2), "\r\n");
  EXPECT_STREQ(nt_strerror(99999), "Unknown Error");
  // a negative code stands for the system's last error, always through its table
  SetLastError(5);
  // Code 5 lies within 0 to 43, where a direct call gives the run-time text. Reached through -1 it
  // must give the system's text instead.
  EXPECT_EQ(nt_strerror(-1), system_message(5));
  SetLastError(10061);
  EXPECT_EQ(nt_strerror(-7), refused);
}

TEST(Sleep, ReturnsTheWholeSecondsThatPassed) {
  // Whole clock seconds are counted, so a wait of one second that begins just before a tick and
  // runs slightly over can cross two of them.
  long slept = nt_sleep(true, 1);
  EXPECT_TRUE(slept == 1 || slept == 2) << slept;
  time_t start = time(nullptr);
  EXPECT_EQ(nt_sleep(true, -5), 0);  // a negative duration does not wait
  // One second of difference is allowed, since the clock may tick between the two readings even
  // without a wait.
  EXPECT_LE(time(nullptr) - start, 1);
}

}  // namespace
