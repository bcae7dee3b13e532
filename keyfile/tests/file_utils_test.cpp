// The file utilities: the temporary directory, path expansion, slashes, the
// base name of a directory target, copy and move.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "temp_dir_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kftest {
namespace {

using namespace keyfile;
using FileUtilsTest = TempDirTest;

// TEMP is tried first, then TMP, then the fixed c:\temp\. A value is passed over when its
// directory is missing or when it is too long, and only a trailing backslash counts as already
// present, so "tdir/" becomes "tdir/\".
TEST_F(FileUtilsTest, TempDirChoosesTempThenTmp) {
  std::filesystem::create_directories("tdir");
  struct Case {
    std::optional<std::string> temp, tmp;
    std::string want;
  };
  // Two characters are added per step until the length is 250, and "tdir" makes it 254.
  const std::string too_long = [] {
    std::string s;
    while (s.size() < 250) s += ".\\";
    return s + "tdir";  // exists, but does not fit 252 bytes with its backslash
  }();
  const Case cases[] = {
      {"tdir", std::nullopt, "tdir\\"},
      {std::nullopt, "tdir", "tdir\\"},
      {"missing", "tdir", "tdir\\"},
      {"tdir/", std::nullopt, "tdir/\\"},
      {"tdir\\", std::nullopt, "tdir\\"},
      {too_long, "tdir", "tdir\\"},
      {"missing", "missing-too", "c:\\temp\\"},
  };
  for (const Case& c : cases) {
    // Both variables are set or unset for each row, so no value carries over from the row before.
    c.temp ? set_env("TEMP", c.temp->c_str()) : unset_env("TEMP");
    c.tmp ? set_env("TMP", c.tmp->c_str()) : unset_env("TMP");
    EXPECT_STREQ(get_temp_dir(), c.want.c_str()) << c.temp.value_or("-") << " " << c.tmp.value_or("-");
  }
  // Without this check the too_long row would also pass if the path simply did not exist, and
  // would prove nothing about the length limit.
  EXPECT_EQ(check_access(too_long, 0), 0) << "the overlong value names the directory";
}

TEST_F(FileUtilsTest, ExpandEnvPath) {
  set_env("HOME", "c:\\users\\a");
  unset_env("NOPE");
  set_env("LONGVAL", std::string(300, 'v').c_str());
  // 250 characters put the limit within reach: one more character and the NUL fill 252 bytes
  // exactly, two more do not fit.
  set_env("V250", std::string(250, 'w').c_str());
  struct Case {
    const char* source;
    const char* want;  // null: null result
  };
  // The table keeps only a pointer into this string, so it must stay alive and unchanged while the
  // rows run.
  const std::string long_name = "$" + std::string(300, 'N');
  // A name ends at a slash, a backslash, a dot or a closing brace, and that brace is dropped even
  // when none was opened. In "a$HOME b" the name is therefore "HOME b", which is unset and expands
  // to nothing, leaving "a". When the whole result is empty the call returns null, not an empty
  // string.
  const Case cases[] = {
      {"$HOME/x", "c:\\users\\a/x"},
      {"${HOME}x", "c:\\users\\ax"},
      {"$HOME}x", "c:\\users\\ax"},
      {"$HOME.ext", "c:\\users\\a.ext"},
      {"$HOME\\y", "c:\\users\\a\\y"},
      {"$NOPE/x", "/x"},
      {"a$HOME b", "a"},  // a blank does not end a name
      {"plain/path", "plain/path"},
      {"$NOPE", nullptr},
      {"${NOPE}", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
      {"$LONGVAL", nullptr},  // does not fit: refused, not cut
      {"$V250x", nullptr},    // the name is "V250x"
      {"$V250..", nullptr},   // 252 characters and the NUL: one too many
      {long_name.c_str(), nullptr},
  };
  for (const Case& c : cases) {
    char out[252];
    // The fill keeps leftover stack bytes from passing for a result.
    std::memset(out, '#', sizeof out);
    const char* r = expand_env_path(c.source, out, sizeof out);
    if (c.want == nullptr) {
      EXPECT_EQ(r, nullptr) << (c.source ? c.source : "(null)");
    } else {
      // This compares pointers: on success the call returns the caller's own buffer.
      ASSERT_EQ(r, out) << c.source;
      EXPECT_STREQ(r, c.want) << c.source;
    }
  }
  char out[252];
  const std::string fits = std::string(250, 'w');
  // The exact limits: 250 characters, the dot and the NUL need 252 bytes; without the dot 251 are
  // enough and 250 are one too few.
  EXPECT_STREQ(expand_env_path("$V250.", out, sizeof out), (fits + ".").c_str());
  EXPECT_STREQ(expand_env_path("$V250", out, 251), fits.c_str());
  EXPECT_EQ(expand_env_path("$V250", out, 250), nullptr);
}

TEST_F(FileUtilsTest, SlashesAndBaseNames) {
  // An array and not a pointer to a literal, because the slashes are replaced in place.
  char path[] = "a/b\\c/d";
  slashes_to_backslashes(path);
  EXPECT_STREQ(path, "a\\b\\c\\d");
  // Null must be accepted; the check is merely that the call returns.
  slashes_to_backslashes(nullptr);

  struct Case {
    const char* source;
    const char* target;
    const char* want;
  };
  // Only a target that ends in its separator receives the source's base name. Both paths are
  // searched for the last '\' first, and '/' counts only where there is no '\'. So "c:\tmp/name"
  // has the base name "tmp/name", and "d:\data/" is taken as a file name and left alone.
  const Case cases[] = {
      {"c:\\tmp\\t_a00123", "d:\\data\\", "d:\\data\\t_a00123"},
      {"c:\\tmp\\t_a00123", "d:\\data\\file", "d:\\data\\file"},
      {"t_a00123", "d:\\data\\", "d:\\data\\t_a00123"},
      {"c:/tmp/name", "d:/data/", "d:/data/name"},
      {"c:\\tmp/name", "d:\\", "d:\\tmp/name"},  // the last '\' counts first
      {"name", "d:\\data/", "d:\\data/"},         // characters follow the last '\'
      {"name", "nodir", "nodir"},
  };
  for (const Case& c : cases) {
    char target[252];
    std::strcpy(target, c.target);
    EXPECT_TRUE(append_base_name(c.source, target, sizeof target));
    EXPECT_STREQ(target, c.want) << c.source << " " << c.target;
  }
  // The target holds 8 characters, and "long" with the NUL needs 5 more, 13 in all for 12 bytes.
  // The call must fail before it writes any part of the name.
  char small[12] = "d:\\data\\";
  EXPECT_FALSE(append_base_name("c:\\tmp\\long", small, sizeof small));
  EXPECT_STREQ(small, "d:\\data\\");
  EXPECT_TRUE(append_base_name(nullptr, small, sizeof small));
}

TEST_F(FileUtilsTest, CopyAndMove) {
  write_bytes("src", "source bytes");
  // The old content is longer than the new, so a copy that did not truncate would leave a visible
  // tail.
  write_bytes("old", "existing target bytes, longer");
  EXPECT_EQ(copy_file("src", "old"), 0);
  EXPECT_EQ(read_bytes("old"), "source bytes") << "copy overwrites";
  EXPECT_EQ(read_bytes("src"), "source bytes");

  std::filesystem::create_directories("dir");
  EXPECT_EQ(copy_file("src", "dir/"), 0);
  EXPECT_EQ(read_bytes("dir/src"), "source bytes") << "a directory target takes the base name";
  EXPECT_EQ(copy_file_console("src", "dir\\again"), 0);
  EXPECT_EQ(read_bytes("dir/again"), "source bytes");

  write_bytes("m1", "moved once");
  EXPECT_EQ(move_file("m1", "new"), 0);
  EXPECT_EQ(read_bytes("new"), "moved once");
  EXPECT_FALSE(std::filesystem::exists("m1"));

  write_bytes("m2", "moved over");
  EXPECT_EQ(move_file("m2", "new"), 0);
  EXPECT_EQ(read_bytes("new"), "moved over") << "onto an existing target";
  EXPECT_FALSE(std::filesystem::exists("m2")) << "a move that succeeded leaves no source";

  // The variable must be expanded before the directory test: "$QDIR/" becomes "dir/", which then
  // takes the base name "new".
  set_env("QDIR", "dir");
  EXPECT_EQ(move_file("new", "$QDIR/"), 0);
  EXPECT_EQ(read_bytes("dir/new"), "moved over");
}

// The system's own text for the code a copy onto itself gives: the file in
// use (Windows: a sharing violation; the host's copy: EBUSY).
std::string self_copy_error() {
#ifdef _WIN32
  const unsigned long code = ERROR_SHARING_VIOLATION;
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0x400, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = text != nullptr ? text : "";
  LocalFree(text);
#else
  const unsigned long code = EBUSY;
  const std::string s = std::strerror(EBUSY);
#endif
  return "Error " + std::to_string(code) + " - " + s;
}

TEST_F(FileUtilsTest, CopyOntoItselfKeepsTheFile) {
  // The same file as source and target, also under another name for it.
  write_bytes("self", "only copy");
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_file_console("self", "./self"), 1);
  std::string printed = testing::internal::GetCapturedStdout();
#ifdef _WIN32
  // Standard output is in text mode: the system text's "\r\n" arrives as "\r\r\n".
  for (std::size_t at; (at = printed.find("\r\r\n")) != std::string::npos;) printed.replace(at, 3, "\r\n");
#endif
  EXPECT_EQ(printed, self_copy_error() + " CopyFile( self, .\\self )");
  EXPECT_EQ(read_bytes("self"), "only copy");
#ifndef _WIN32
  // The move onto an existing target copies; the failed copy must keep the
  // source (here the box's text goes to standard error, with a line end).
  testing::internal::CaptureStderr();
  EXPECT_EQ(move_file("self", "self"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), self_copy_error() + " CopyFile( self, self )\n");
  EXPECT_EQ(read_bytes("self"), "only copy");
#endif
}

TEST_F(FileUtilsTest, RefusedPathsGiveOneWithoutMessage) {
  write_bytes("src", "x");
  unset_env("NOPE");
  const std::string long_target = std::string(260, 'p');
  // Both streams are captured because copy_file and move_file report on standard error here, and
  // the console variant on standard output.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_file(nullptr, "dst"), 1);
  EXPECT_EQ(copy_file("src", nullptr), 1);
  EXPECT_EQ(move_file("$NOPE", "dst"), 1);
  EXPECT_EQ(copy_file_console("src", ""), 1);
  EXPECT_EQ(copy_file("src", long_target.c_str()), 1);
  EXPECT_EQ(move_file("src", long_target.c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(std::filesystem::exists("dst"));
  EXPECT_EQ(read_bytes("src"), "x");
}

#ifndef _WIN32
// On the host the box's text goes to standard error; the Win32 box is
// tested through the UI driver.
TEST_F(FileUtilsTest, FailureTextsOnTheHost) {
  // The wording comes from the C library, so the test does not depend on one platform's text for
  // error 2.
  const std::string text = std::string(std::strerror(ENOENT));
  testing::internal::CaptureStderr();
  EXPECT_EQ(copy_file("nodir/a.txt", "b.txt"), 1);
  EXPECT_EQ(move_file("nodir/a.txt", "b.txt"), 1);
  // One capture collects both messages in call order. The paths appear after conversion, with
  // backslashes, although the calls were given forward slashes.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error 2 - " + text + " CopyFile( nodir\\a.txt, b.txt )\n" +
            "Error 2 - " + text + " MoveFileEx( nodir\\a.txt, b.txt )\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(copy_file_console("nodir/a.txt", "b.txt"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The console text has no newline at its end, unlike the lines on standard error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error 2 - " + text + " CopyFile( nodir\\a.txt, b.txt )");
}
#endif

}  // namespace
}  // namespace kftest
