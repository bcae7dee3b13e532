// The environment settings' texts: the conflict question, the comparisons with
// the environment, MicroStation's version choice and folder, qarn2dini.bat.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/env_text.h"
#include "common/ini_batch_lines.h"

namespace {

const char kHead[] = "Warning! Potential conflict with existing ";
const char kTail[] = " environment variable.  Do you wish to continue?";

TEST(ConflictQuestion, NameBetweenTheTwoTexts) {
  EXPECT_EQ(conflict_question(kHead, "APP_BIN", kTail),
            "Warning! Potential conflict with existing APP_BIN environment variable.  Do you "
            "wish to continue?");
}

// The head has 42 characters and the name 200, so 12 of the 254 remain: the tail shrinks to "
// environment" with its leading blank.
TEST(ConflictQuestion, TheTailIsCutToTheRoomLeft) {
  std::string name(200, 'N');
  std::string text = conflict_question(kHead, name, kTail);
  // Stops here on a wrong size, as substr below throws when its start lies past the end.
  ASSERT_EQ(text.size(), 254u);
  EXPECT_EQ(text.substr(0, sizeof kHead - 1), kHead);
  EXPECT_EQ(text.substr(sizeof kHead - 1, 200), name);
  EXPECT_EQ(text.substr(sizeof kHead - 1 + 200), std::string(kTail).substr(0, 254 - 242));
  // A name longer than the room is cut too, and the tail then has none.
  EXPECT_EQ(conflict_question(kHead, std::string(400, 'N'), kTail).size(), 254u);
}

// With backslash_added the environment's value may carry exactly one backslash more than the
// wanted one, so "C:\app\\" fails against "C:\app", and an empty wanted value matches a lone
// backslash. Letter case is ignored with and without it.
TEST(EnvValueMatches, CaseAndTheAddedBackslash) {
  struct Case {
    const char* current;
    const char* wanted;
    bool backslash_added;
    bool matches;
  } cases[] = {
      {"C:\\App", "c:\\app", false, true},
      {"english", "ENGLISH", false, true},
      {"C:\\app\\", "C:\\app", true, true},    // as qarn2dini.bat sets it
      {"c:\\APP\\", "C:\\app", true, true},
      {"C:\\app\\", "C:\\app", false, false},  // the language gets no backslash
      {"C:\\app\\\\", "C:\\app", true, false},
      {"C:\\app", "C:\\app\\", true, false},
      {"C:\\other", "C:\\app", true, false},
      {"", "", false, true},
      {"\\", "", true, true},
      {"french", "english", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(env_value_matches(c.current, c.wanted, c.backslash_added), c.matches)
        << c.current << " / " << c.wanted;
  }
}

// The order is by characters, not by number: "5.0" beats "10.0" because 5 sorts after 1, and a
// longer name beats its own beginning.
TEST(SubkeyNameGreater, BytesAsUnsignedCharacters) {
  EXPECT_TRUE(subkey_name_greater("5.0", "10.0"));
  EXPECT_FALSE(subkey_name_greater("10.0", "5.0"));
  EXPECT_TRUE(subkey_name_greater("5.0a", "5.0"));
  EXPECT_FALSE(subkey_name_greater("5.0", "5.0"));
  // \xe9 is 233, above z at 122; as a signed character it would be -23 and lose.
  EXPECT_TRUE(subkey_name_greater("\xe9", "z"));  // above 127 is greater, not negative
}

// The last backslash goes with all that follows it, so a closing backslash merely disappears while
// a path without one loses its last part. A text without a backslash comes back whole.
TEST(MicroStationFolder, CutAtTheLastBackslash) {
  EXPECT_EQ(microstation_folder("D:\\cad\\ustation\\"), "D:\\cad\\ustation");
  EXPECT_EQ(microstation_folder("D:\\cad\\ustation"), "D:\\cad");
  EXPECT_EQ(microstation_folder("D:\\ustation.exe"), "D:");
  EXPECT_EQ(microstation_folder("ustation"), "ustation");
  EXPECT_EQ(microstation_folder(""), "");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // The expectation above does not end the function, and npos + 2 would wrap round to 1 and send
    // the loop back to the start without end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(IniBatchText, TheTwentyEightLines) {
  // The ref path comes with its backslash and still gets another, so its lines hold two; the
  // language and the MicroStation folder get none.
  std::string text = ini_batch_text(
      {"R:\\res", "F:\\ref\\", "french", "C:\\app", std::string_view("D:\\cad\\ustation")});
  // Outside a batch job a variable is set only where it is empty; the batchjob branch sets the
  // same four regardless.
  std::vector<std::string> expected = {
      "@echo off",
      "REM   Installation sets the delivery directory of the Qarn2d product resources for this",
      "REM   machine.",
      "REM   If batch, assign variables to executing machine to override batch environment",
      "if NOT \"%QSUB_HOME%\" == \"\" goto batchjob:",
      "if \"%PRO_DD_QARNNUC%\" == \"\" set PRO_DD_QARNNUC=R:\\res\\",
      "REM   Installation sets the delivery directory of the Qarn2d product RDB for this",
      "REM   machine.",
      "if \"%RefPath%\" == \"\" set RefPath=F:\\ref\\\\",
      "REM   Installation sets the Language to use with the Qarn2d product for this",
      "REM   machine.",
      "if \"%QARN_LANGUAGE%\" == \"\" set QARN_LANGUAGE=french",
      "REM   Execute the Delivered, User Definable, environment variable for product on",
      "REM   this machine.",
      "if \"%APP_BIN%\" == \"\" set APP_BIN=C:\\app\\",
      "goto continue",
      ":batchjob",
      "set QARN_LANGUAGE=french",
      "set PRO_DD_QARNNUC=R:\\res\\",
      "set RefPath=F:\\ref\\\\",
      "set APP_BIN=C:\\app\\",
      ":continue",
      "set MS=D:\\cad\\ustation",
      "call %APP_BIN%qarnloc.bat",
      "REM   Execute User overrides if present.",
      "if \"%QARN2D_RDBLOC%\" == \"\" goto end:",
      "call %QARN2D_RDBLOC%",
      ":end",
  };
  EXPECT_EQ(lines_of(text), expected);
}

TEST(IniBatchText, WithoutMicroStationTheMsLineIsLeftOut) {
  std::vector<std::string> lines = lines_of(ini_batch_text({"r", "f", "english", "a", {}}));
  // One fewer than the 28 lines; stopping on a wrong count keeps the indexes below within the
  // vector.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[21], ":continue");
  EXPECT_EQ(lines[22], "call %APP_BIN%qarnloc.bat");
}

}  // namespace
