// The batch file and the console's code page: the command interpreter reads
// pidd.bat in the OEM code page, so a project with letters beyond ASCII must
// reach the driver's program as the same letters (recorded from its own raw
// command line, not through an echo that converts them back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfront_run.h"
#include "testkit/files.h"

namespace {

using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using CodePage = DbFrontTest;

TEST_F(CodePage, AnAccentedProjectReachesTheDriverAsTyped) {
  ws_.install_command_line_recorder();
  auto params = testkit::Workstation::sample_params();
  params[2] = "c:\\qarn\\r\xE9" "f";  // réf, in the ANSI code page
  ws_.write_params(params);
  auto p = start("M\xDCLLER");  // MÜLLER
  ASSERT_TRUE(ends_with_zero(*p));
  auto words = ws_.recorded_command_words("piddrv");
  ASSERT_EQ(words.size(), 11u);
  EXPECT_EQ(words[2], "M\xC3\x9CLLER") << "the project, as UTF-8";
  EXPECT_EQ(words[3], "c:\\qarn\\r\xC3\xA9" "f") << "the reference data path";
  EXPECT_EQ(ws_.read_params()[2], params[2]) << "ntparams.dat keeps its bytes";
}

}  // namespace
