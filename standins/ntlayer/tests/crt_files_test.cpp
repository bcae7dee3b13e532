// The run time's file status (with the Windows rule for a separator at the
// end) and the full-path call, on host paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "ntlayer/crt.h"
#include "ntlayer/crt_files.h"
#include "ntlayer/win32.h"

namespace {

TEST(CrtStat, RefusesASeparatorAtTheEndUnlessRoot) {
  struct _stat st;
  ASSERT_EQ(_stat("/tmp", &st), 0);
  EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFDIR);
  EXPECT_EQ(_stat("/", &st), 0);
  // Both separators count, alone or doubled, although the host's own stat would accept "/tmp/" for
  // a directory.
  for (const char* name : {"/tmp/", "/tmp\\", "/tmp//"}) {
    // Cleared on each pass, so the ENOENT checked below cannot be left over from the name before.
    errno = 0;
    EXPECT_EQ(_stat(name, &st), -1) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
  errno = 0;
  EXPECT_EQ(_stat("/no/such/name", &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(CrtOpen, CreatesOnlyANewFileWithExclusive) {
  char dir[] = "/tmp/ntlayer-open-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string name = std::string(dir) + "/f";
  int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_close(fd), 0);
  struct _stat st;
  ASSERT_EQ(_stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFREG);
  // The same call as above now has to fail, because the file exists.
  EXPECT_EQ(_open(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR, _S_IREAD | _S_IWRITE), -1);
  EXPECT_EQ(errno, EEXIST);
  // The file has to go before rmdir, which removes only an empty directory.
  EXPECT_EQ(_unlink(name.c_str()), 0);
  EXPECT_EQ(_stat(name.c_str(), &st), -1);
  rmdir(dir);
}

TEST(FullPathName, JoinsTheCurrentDirectoryAndFoldsDots) {
  char cwd[PATH_MAX];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  struct Case {
    const char* name;
    std::string full;
  };
  const std::string here = cwd;
  const Case cases[] = {
      {"/a/b/../c/./d", "/a/c/d"}, {"/", "/"}, {"//x//y", "/x/y"}, {"/a/", "/a/"}, {"/..", "/"},
      {"rel", here == "/" ? "/rel" : here + "/rel"},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH];
    char* part = nullptr;
    DWORD n = GetFullPathNameA(c.name, sizeof buffer, buffer, &part);
    // On success n counts the characters without the terminator, so exactly the text written is
    // compared.
    EXPECT_EQ(std::string(buffer, n), c.full) << c.name;
  }
  char small[4];
  // Seven characters and the terminator make 8. When the buffer is too small the terminator is
  // counted; on success it is not.
  EXPECT_EQ(GetFullPathNameA("/abcdef", sizeof small, small, nullptr), 8u);  // the size needed
  char buffer[MAX_PATH];
  char* part = nullptr;
  GetFullPathNameA("/a/name", sizeof buffer, buffer, &part);
  // The part pointer points into buffer, at the last component.
  EXPECT_STREQ(part, "name");
}

}  // namespace
