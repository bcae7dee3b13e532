// spoolsend's command line as a user meets it: the usage box, the arguments and
// flag messages, and the refusal of input that does not fit its fields. None
// of these prints anything, so no queue is needed.
#include <gtest/gtest.h>

#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using spoolsend_test::ExpectedBox;
using spoolsend_test::run_expecting_box;
using spoolsend_test::spoolsend_command;
using testkit::Process;
namespace ui = testkit::ui;

const char* const kArguments =
    "spoolsend expects at least three arguments:  file type flag (-a, -d, -f or -p), printer "
    "queue and file specification(s).";
const char* const kFlag =
    "File type flag must be either -p for a PostScript file or -a, -d or -f for an ASCII file "
    "printed as raw data, using queue defaults or using queue defaults with font selections, "
    "respectively";

ExpectedBox stop_box(const std::string& text) { return {text, ui::Icon::error, true}; }

struct TailCase {
  const char* name;
  const char* tail;
};

std::string case_name(const ::testing::TestParamInfo<TailCase>& info) { return info.param.name; }

class SpoolsendHelpSwitch : public ::testing::TestWithParam<TailCase> {};

TEST_P(SpoolsendHelpSwitch, ShowsTheUsageBox) {
  run_expecting_box(GetParam().tail, {},
                    {std::string("spoolsend is a utility used for printing PostScript or "
                                       "ASCII files.\n\n") +
                               kArguments + "  " + kFlag,
                           ui::Icon::information, false});
}

INSTANTIATE_TEST_SUITE_P(Words, SpoolsendHelpSwitch,
                         ::testing::Values(TailCase{"DashH", "-h"}, TailCase{"SlashH", "/h"},
                                           TailCase{"SlashQuestion", "/?"},
                                           TailCase{"DashQuestion", "-?"}),
                         case_name);

class SpoolsendTooFewArguments : public ::testing::TestWithParam<TailCase> {};

TEST_P(SpoolsendTooFewArguments, ShowsTheArgumentsMessage) {
  run_expecting_box(GetParam().tail, {}, stop_box(kArguments));
}

INSTANTIATE_TEST_SUITE_P(Tails, SpoolsendTooFewArguments,
                         ::testing::Values(TailCase{"Empty", ""}, TailCase{"FlagOnly", "-a"},
                                           TailCase{"FlagAndQueue", "-a SomeQueue"},
                                           TailCase{"TrailingBlanks", "-d SomeQueue    "},
                                           // a help word is a help switch only when alone
                                           TailCase{"HelpWithBlank", "-h "}),
                         case_name);

class SpoolsendUnknownFlag : public ::testing::TestWithParam<TailCase> {};

TEST_P(SpoolsendUnknownFlag, ShowsTheFlagMessage) {
  run_expecting_box(GetParam().tail, {}, stop_box(kFlag));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SpoolsendUnknownFlag,
    ::testing::Values(TailCase{"HelpWithQueueAndFile", "-h SomeQueue file.txt"},
                      TailCase{"UpperCase", "-A SomeQueue file.txt"},
                      TailCase{"UpperCaseP", "-P SomeQueue file.txt"},
                      TailCase{"LongerWord", "-ax SomeQueue file.txt"},
                      TailCase{"SlashFlag", "/a SomeQueue file.txt"},
                      TailCase{"LongFlag", "-abcdefghijklmnopqrstuvwxyz SomeQueue file.txt"}),
    case_name);

// The fields have fixed sizes: longer input is refused with a message, before
// anything is sent.
TEST(SpoolsendFieldLimits, QueueNameOfEightyCharactersIsRefused) {
  std::string dir = testkit::fresh_dir();
  testkit::write_file(dir + "\\a.txt", "text\r\n");
  run_expecting_box("-a " + std::string(80, 'Q') + " a.txt", spoolsend_test::in_dir(dir),
                    stop_box("The printer queue name is longer than 79 characters."));
}

// The system's existence test takes no name this long, so such a word names
// nothing and is dropped like any other (the refusal of an existing name that
// long is covered by the host tests).
TEST(SpoolsendFieldLimits, WordOfMoreThan511CharactersIsDropped) {
  std::string dir = testkit::fresh_dir();
  Process p(spoolsend_command("-a SomeQueue " + std::string(600, 'n')), spoolsend_test::in_dir(dir));
  spoolsend_test::expect_quiet_exit(p);
}

TEST(SpoolsendFieldLimits, AHundredAndFirstExistingFileIsRefused) {
  std::string dir = testkit::fresh_dir();
  std::string names;
  for (int i = 0; i < 101; ++i) {
    std::string name = "f" + std::to_string(i);
    testkit::write_file(dir + "\\" + name, "x");
    names += " " + name;
  }
  run_expecting_box("-a SomeQueue" + names, spoolsend_test::in_dir(dir),
                    stop_box("spoolsend prints at most 100 files at a time."));
}

}  // namespace
