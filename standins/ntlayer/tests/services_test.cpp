// The stand-in's other Windows services: message texts, the directory search,
// volumes and names, and that none of them touches errno.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "ntlayer/win32.h"

namespace {

// The size is separate from the real buffer so that a test can claim a smaller one; it must not
// exceed 512. Failure gives an empty string and leaves the last error for the caller to read.
std::string message(DWORD code, DWORD size = 512) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, size, nullptr);
  return n ? std::string(text, n) : "";
}

TEST(Messages, EverySystemCodeThePortMeetsHasATextEndingInALineEnd) {
  const DWORD codes[] = {2, 3, 5, 6, 8, 87, 122, 193, 234, 259, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016,
                         1017, 1018, 1019, 1020, 1021, 1022, 1300, 1313, 1314, 1722, 10004, 10009, 10013, 10014,
                         10022, 10024, 10035, 10036, 10037, 10038, 10039, 10040, 10041, 10042, 10043, 10044, 10045,
                         10046, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058,
                         10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068, 10069, 10070, 10071,
                         10091, 10092, 10093, 10101, 11001, 11002, 11003, 11004};
  std::set<std::string> texts;
  for (DWORD code : codes) {
    std::string text = message(code);
    // Has to stop the test here: with fewer than two characters the subtraction below would wrap
    // round and substr would throw.
    ASSERT_GT(text.size(), 2u) << code;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << code;
    texts.insert(text);
  }
  EXPECT_GE(texts.size(), std::size(codes) - 1);  // one shared wording at most
}

TEST(Messages, UnknownCodesAndShortBuffersFail) {
  SetLastError(0);
  EXPECT_EQ(message(99999), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  // Five characters cannot hold the text of a known code, which separates a short buffer from an
  // unknown code.
  EXPECT_EQ(message(10061, 5), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// Builds a small directory whose names differ in case, in having a dot and in where the dot
// stands, plus one subdirectory, so that each pattern rule has a name to accept and one to refuse.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/ntlayer-find-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    for (const char* name : {"a.c", "B.C", "ab.c", "readme", ".profile"}) {
      std::fclose(std::fopen((dir_ + "/" + name).c_str(), "w"));
    }
    mkdir((dir_ + "/sub").c_str(), 0755);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Collects names into a set, so the order of the search does not matter. The first name comes
  // from the opening call, hence the do loop. The last error is read before FindClose, which might
  // replace it. An empty set means that the search did not start.
  std::set<std::string> find(const std::string& pattern) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir_ + "/" + pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileA(h, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(h);
    return names;
  }

  std::string dir_;
};

TEST_F(Search, PatternsMatchLikeTheSystemsOnACaseSensitiveVolume) {
  using Names = std::set<std::string>;
  // B.C is left out because letter case counts here.
  EXPECT_EQ(find("*.c"), (Names{"a.c", "ab.c"}));
  EXPECT_EQ(find("?.?"), (Names{"a.c", "B.C"}));
  // As on Windows, "*.*" matches names without a dot too, such as readme and sub.
  EXPECT_EQ(find("*.*"), (Names{".", "..", "a.c", "B.C", "ab.c", "readme", ".profile", "sub"}));
  EXPECT_EQ(find(".*"), (Names{".", "..", ".profile"}));
  EXPECT_EQ(find("readme"), (Names{"readme"}));
  EXPECT_EQ(find("*b*"), (Names{"ab.c", "sub"}));

  WIN32_FIND_DATAA data;
  // The two failures differ: a directory that exists but holds no match gives "file not found",
  // and a missing directory gives "path not found".
  EXPECT_EQ(FindFirstFileA((dir_ + "/*.xyz").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA((dir_ + "/none/*.c").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Only "sub" begins with an s, so the first entry found must be the directory.
  HANDLE h = FindFirstFileA((dir_ + "/s*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
}

TEST(Volumes, TheHostRootReportsItsFileSystem) {
  char name[80] = {};
  DWORD flags = 0;
  ASSERT_TRUE(GetVolumeInformationA("/", nullptr, 0, nullptr, nullptr, &flags, name, sizeof name));
  EXPECT_STRNE(name, "");
  EXPECT_TRUE(flags & FILE_CASE_PRESERVED_NAMES);
  EXPECT_FALSE(GetVolumeInformationA("C:\\", nullptr, 0, nullptr, nullptr, &flags, name, sizeof name));
  // A buffer of one character has room for the terminator alone, so the file system's name cannot
  // fit.
  EXPECT_FALSE(GetVolumeInformationA("/", nullptr, 0, nullptr, nullptr, &flags, name, 1));
}

TEST(Names, SizesFollowTheSystemRules) {
  char name[512];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetUserNameA(name, &size));
  EXPECT_EQ(size, std::string(name).size() + 1);  // the terminator counts
  DWORD small = 1;
  EXPECT_FALSE(GetUserNameA(name, &small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // The earlier call replaced the size with the user name's length, so the capacity is set again.
  size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_EQ(size, std::string(name).size());  // the terminator does not
  EXPECT_EQ(std::string(name).find('.'), std::string::npos);

  setenv("TMP", "/var/tmp", 1);
  // "/var/tmp/" has 9 characters, counting the slash that the call adds. When the buffer is too
  // small, the result is the size needed with the terminator, 10.
  EXPECT_EQ(GetTempPathA(sizeof name, name), 9u);
  EXPECT_STREQ(name, "/var/tmp/");
  EXPECT_EQ(GetTempPathA(3, name), 10u);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(Errno, NoCallChangesIt) {
  char buffer[512];
  DWORD size = sizeof buffer;
  WIN32_FIND_DATAA data;
  HKEY key = nullptr;
  unsetenv("NTLAYER_REGISTRY");
  // An arbitrary marker, compared once after all the calls. Most of them are made to fail, since
  // failing host calls are what set errno. A mismatch therefore shows that some call changed it,
  // but not which one.
  errno = 1234;
  FindFirstFileA("/no/such/dir/*", &data);
  GetVolumeInformationA("/no/such", nullptr, 0, nullptr, nullptr, nullptr, buffer, sizeof buffer);
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buffer, sizeof buffer, nullptr);
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "X", 0, KEY_READ, &key);
  GetUserNameA(buffer, &size);
  Sleep(1);
  EXPECT_EQ(errno, 1234);
}

}  // namespace
