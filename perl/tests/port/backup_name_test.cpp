// Backup names of in-place edit: the name plus the suffix where the file
// system takes it, else the short-name rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "harness.h"
#include "platform.h"
#include "port/backup_name.h"
#include "testenv.h"

namespace {

std::string backup_of(const std::string& name, const char* suffix) {
  PortScalar* scalar = harness::scalar(name);
  add_backup_suffix(scalar, suffix);
  return harness::text_of(scalar);
}

class BackupNames : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::install();
    dir_ = testenv::fresh_dir();
  }
  std::string at(const std::string& name) const { return testenv::join(dir_, name); }
  // Asked of the run time itself, not of the port's directory calls.
  bool exists(const std::string& name) const {
    struct stat status;
    return stat(at(name).c_str(), &status) == 0;
  }
  std::string dir_;
};

TEST_F(BackupNames, NamePlusSuffixWhereTheFileSystemTakesIt) {
  testenv::write_file(at("file.txt"), "x");
  EXPECT_EQ(backup_of(at("file.txt"), ".bak"), at("file.txt.bak"));
  EXPECT_FALSE(exists("file.txt.bak"));  // the trial file is gone again
  // a name that exists is taken as it is, even one that could not be created
  testenv::make_dir(at("old.txt.bak"));
  EXPECT_EQ(backup_of(at("old.txt"), ".bak"), at("old.txt.bak"));
}

TEST_F(BackupNames, ShortNamesWhereNamePlusSuffixCannotBeCreated) {
  // In a directory that does not exist no name can be created.
  const std::string missing = at("missing") + testenv::kSeparator;
  struct Case {
    const char* name;
    const char* suffix;
    const char* backup;
  };
  const Case cases[] = {
      {"file.txt", ".bak", "file.bak"},
      {"file.bak", ".bak", "file.$$$"},
      {"file.$$$", ".$$$", "file.~~~"},
      {"file.c", "~", "file.c~"},
      {"readme", "~", "readme.~"},
      {"file.txt", "~", "file~.txt"},
      {"longname.txt", "~", "longname.tx~"},
      {"longname.tx~", "~", "longnam~.tx~"},
      {"longnam~.tx~", "~", "longnam~.$$$"},
      {"file.txt", "bak", "file.$$$"},
      {"sub.dir\\file.txt", ".bak", "sub.dir\\file.bak"},
      {"sub.dir/file.txt", ".bak", "sub.dir/file.bak"},
      {"file.tar.gz", ".bak", "file.bak"},
      {"File.BAK", ".bak", "File.bak"},  // case counts
  };
  for (const Case& c : cases) EXPECT_EQ(backup_of(missing + c.name, c.suffix), missing + c.backup) << c.name;
}

TEST_F(BackupNames, ShortNameForALastComponentTooLong) {
  const std::string base(251, 'n');
  EXPECT_EQ(backup_of(at(base + ".txt"), ".bak"), at(base + ".bak"));
}

TEST_F(BackupNames, NamesOver1000CharactersAreFatal) {
  std::string name(1001, 'a');
  try {
    backup_of(name, ".bak");
    ADD_FAILURE() << "no fatal error";
  } catch (const harness::Fatal& fatal) {
    EXPECT_STREQ(fatal.what(), "Cannot do inplace edit on long filename (1001 characters)");
  }
  // 1000 is still a name; in a missing directory it becomes a short one,
  // its extension replaced by the suffix (the long name would keep it)
  const std::string dir = at("missing") + testenv::kSeparator;
  const std::string base = dir + std::string(1000 - dir.size() - 4, 'b');
  ASSERT_EQ((base + ".txt").size(), 1000u);
  EXPECT_EQ(backup_of(base + ".txt", ".bak"), base + ".bak");
}

}  // namespace
