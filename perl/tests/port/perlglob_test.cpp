// perlglob, the program behind the glob operator: the names that each pattern
// on its command line matches, one a line, or the pattern as it stands.
#include <gtest/gtest.h>

#include <string>

#include "testenv.h"

namespace {

std::string without_returns(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

TEST(Perlglob, WritesTheMatchesOfEachPattern) {
  std::string dir = testenv::fresh_dir();
  for (const char* name : {"b.c", "A.c", "a.txt", "my file.txt", ".hidden"}) testenv::write_file(testenv::join(dir, name), "x");
  testenv::make_dir(testenv::join(dir, "sub"));
  testenv::write_file(testenv::join(testenv::join(dir, "sub"), "x.c"), "x");
  testenv::change_dir(dir);
  const std::string sub = std::string("sub") + testenv::kSeparator;
  const struct {
    std::string patterns;
    std::string names;
  } cases[] = {
      {"*.c", "A.c\nb.c\n"},  // sorted without regard to letter case
      {sub + "*.c", sub + "x.c\n"},
      {"*.zz", "*.zz\n"},  // no match: the pattern comes back
      {"plain", "plain\n"},
      {"*.txt *.zz", "a.txt\nmy file.txt\n*.zz\n"},
      {"*.c *.txt", "A.c\nb.c\na.txt\nmy file.txt\n"},  // sorted within each pattern
      {"\"my f*\"", "my file.txt\n"},
      {"a.t?t", "a.txt\n"},
      {"*", ".hidden\nA.c\na.txt\nb.c\nmy file.txt\nsub\n"},  // no . or ..
      {".*", ".\n..\n.hidden\n"},
  };
  std::string program = testenv::join(testenv::bin_dir(), "perlglob.exe");
  for (const auto& c : cases) {
    int code = -1;
    std::string out = testenv::run_child(program, "perlglob " + c.patterns, &code);
    EXPECT_EQ(without_returns(out), c.names) << c.patterns;
    EXPECT_EQ(code, 0) << c.patterns;
  }
}

}  // namespace
