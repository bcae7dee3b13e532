// The start-up's files and parameters: the -e script, the -S search, the
// install parameters and the argument words of a real process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"
#include "platform.h"
#include "port/nt_services.h"
#include "port/startup_files.h"
#include "testenv.h"

namespace {

[[maybe_unused]] std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

TEST(EScript, TheLinesGoToANewFileInTheTemporaryDirectory) {
  std::string dir = testenv::fresh_dir();
  testenv::set_env("TMP", dir.c_str());
  const char* lines[] = {"print 1;", "print 2;"};
  char name[300];
  ASSERT_EQ(write_e_script(lines, 2, name, sizeof name), EScriptStatus::written);
  std::string expected_start = testenv::join(dir, "pl");
  EXPECT_EQ(std::string(name).substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(std::string(name).size(), expected_start.size() + 6);
  EXPECT_EQ(testenv::read_file(name), "print 1;\nprint 2;\n");
  char second[300];
  ASSERT_EQ(write_e_script(lines, 1, second, sizeof second), EScriptStatus::written);
  EXPECT_STRNE(name, second);
  std::remove(name);
  std::remove(second);

  testenv::set_env("TMP", testenv::join(dir, "missing").c_str());
  EXPECT_EQ(write_e_script(lines, 2, name, sizeof name), EScriptStatus::cannot_create);
}

TEST(ScriptSearch, FirstReadableCandidateOnThePath) {
  std::string dir = testenv::fresh_dir();
  std::string one = testenv::join(dir, "one"), two = testenv::join(dir, "two");
  testenv::make_dir(one);
  testenv::make_dir(two);
  testenv::make_dir(testenv::join(one, "tool.pl"));  // exists, but is no file
  testenv::write_file(testenv::join(two, "tool.pl"), "1;");
  char found[1100];
  std::string path = testenv::join(dir, "none") + ";" + one + ";" + two;
  ASSERT_TRUE(find_script_on_path("tool.pl", path.c_str(), found, sizeof found));
  EXPECT_EQ(std::string(found), two + "/tool.pl");

  // a directory that ends in a backslash gets no slash after it
#ifdef _WIN32
  testenv::make_dir(testenv::join(two, "x"));
#endif
  testenv::write_file(two + testenv::kSeparator + "x\\tool2.pl", "1;");
  std::string with_backslash = two + "/x\\";
  EXPECT_TRUE(find_script_on_path("tool2.pl", with_backslash.c_str(), found, sizeof found));
  EXPECT_EQ(std::string(found), with_backslash + "tool2.pl");

  // none on the path: the first candidate that exists, else the name
  EXPECT_FALSE(find_script_on_path("tool.pl", one.c_str(), found, sizeof found));
  EXPECT_EQ(std::string(found), one + "/tool.pl");
  EXPECT_FALSE(find_script_on_path("other.pl", path.c_str(), found, sizeof found));
  EXPECT_STREQ(found, "other.pl");
  // the name itself when it is a readable file
  testenv::change_dir(two);
  EXPECT_TRUE(find_script_on_path("tool.pl", testenv::join(dir, "none").c_str(), found, sizeof found));
  EXPECT_STREQ(found, "tool.pl");
}

// The words of a real process: the system's command line, split and expanded.
TEST(SetArgv, WordsOfTheProcessCommandLine) {
  std::string dir = testenv::fresh_dir();
  testenv::write_file(testenv::join(dir, "one.PL"), "");
  std::string probe = testenv::probe_path();
  const struct {
    std::string line;
    std::string words;
  } cases[] = {
      {"portprobe x.pl \"a b\" 'c d'", "[portprobe]\n[x.pl]\n[a b]\n[c d]\n"},
      {"portprobe a\"b c\"d \\\"x\\\" \"", "[portprobe]\n[a\"b c\"d]\n[\\\"x\\\"]\n[\"]\n"},
      {"portprobe \"two\nlines\" \t ", "[portprobe]\n[two\\nlines]\n"},
      {"portprobe '" + testenv::join(dir, "*.PL") + "' *.xyz", "[portprobe]\n[" + testenv::join(dir, "*.PL") + "]\n[*.xyz]\n"},
#ifdef _WIN32
      // the whole word is lower-cased, prefix included
      {"portprobe " + testenv::join(dir, "*.PL"), "[portprobe]\n[" + lower(testenv::join(dir, "one.pl")) + "]\n"},
#else
      {"portprobe " + testenv::join(dir, "*.PL"), "[portprobe]\n[" + testenv::join(dir, "one.PL") + "]\n"},
#endif
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    std::string line = "\"" + probe + "\"" + c.line.substr(9);  // the program's path as the first word
    std::string expected = "[" + probe + "]" + c.words.substr(11);
#else
    const std::string& line = c.line;
    const std::string& expected = c.words;
#endif
    EXPECT_EQ(testenv::run_child(probe, line), expected) << c.line;
  }
}

}  // namespace
