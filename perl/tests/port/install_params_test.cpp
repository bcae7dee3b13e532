// The install parameters PRIVLIB and BIN from the registry: defaults, types,
// lengths, and one read per process (each case runs in a probe process).
#include <gtest/gtest.h>

#include <string>

#include "platform.h"
#include "testenv.h"

namespace {

class InstallParameters : public ::testing::Test {
 protected:
  void SetUp() override { testenv::reset_parameters_key(); }
  void TearDown() override { testenv::reset_parameters_key(); }
  static std::string probe(const char* mode) {
    return testenv::run_child(testenv::probe_path(), "portprobe " + std::string(mode));
  }
};

TEST_F(InstallParameters, DefaultsWhenTheKeyIsAbsent) {
  EXPECT_EQ(probe("privlib"), "C:\\progroot\\nvr\\perl\\lib\n");
  EXPECT_EQ(probe("bindir"), "c:\\progroot\\nvr\\perl\\bin\n");
}

TEST_F(InstallParameters, TextValuesAreTaken) {
  testenv::set_parameter("PRIVLIB", REG_SZ, std::string("d:\\lib1;;d:\\lib2\0", 17));
  testenv::set_parameter("BIN", REG_SZ, std::string("d:\\bin\0", 7));
  EXPECT_EQ(probe("privlib"), "d:\\lib1;;d:\\lib2\n");
  EXPECT_EQ(probe("bindir"), "d:\\bin\n");
}

TEST_F(InstallParameters, OtherTypesAndOverlongValuesGiveTheDefault) {
  testenv::set_parameter("PRIVLIB", REG_EXPAND_SZ, std::string("%SystemRoot%\\lib\0", 18));
  EXPECT_EQ(probe("privlib"), "C:\\progroot\\nvr\\perl\\lib\n");
  testenv::set_parameter("PRIVLIB", REG_SZ, std::string(261, 'x') + '\0');  // longer than the buffer
  EXPECT_EQ(probe("privlib"), "C:\\progroot\\nvr\\perl\\lib\n");
  testenv::set_parameter("PRIVLIB", REG_SZ, std::string(260, 'y') + '\0');  // just fits
  EXPECT_EQ(probe("privlib"), std::string(260, 'y') + "\n");
}

TEST_F(InstallParameters, ReadOncePerProcess) {
  testenv::set_parameter("PRIVLIB", REG_SZ, std::string("d:\\first\0", 9));
  EXPECT_EQ(probe("privlib-once"), "d:\\first\nd:\\first\n");
  EXPECT_EQ(probe("privlib"), "e:\\changed\n");  // what the probe wrote, seen by a new process
}

#ifndef _WIN32
TEST_F(InstallParameters, AValueStoredWithoutItsTerminatorIsTaken) {
  testenv::set_parameter("PRIVLIB", REG_SZ, "d:\\bare");
  EXPECT_EQ(probe("privlib"), "d:\\bare\n");
  testenv::set_parameter("PRIVLIB", REG_SZ, std::string(261, 'z'));  // fills the buffer without one
  EXPECT_EQ(probe("privlib"), "C:\\progroot\\nvr\\perl\\lib\n");
}
#endif

}  // namespace
