// Scripts reading directories (opendir and the rest, on the port's streams)
// and editing files in place with -i.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_perl.h"

namespace {

using perltest::at_line;
using perltest::Outcome;
using perltest::Workspace;

// Binary mode keeps line ends as they are on disk, so a changed newline would show in the
// comparisons. A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Takes one directory handle through its whole life and then tries opens that fail or end in a
// separator. The directory holds five entries with "." and "..", and two scalar reads leave three
// for the list read. Names are sorted before they are printed, because the system decides their
// order.
TEST(Directories, ReadTellSeekRewindAndClose) {
  Workspace ws;
  ASSERT_EQ(mkdir(ws.path("d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(ws.path("d/Sub").c_str(), 0755), 0);
  ws.write("d/B.txt", "b");
  ws.write("d/a", "a");
  ws.write("list.pl",
           "opendir(D, 'd') || die \"opendir: $!\\n\";\n"
           "$first = readdir(D); $second = readdir(D); $pos = telldir(D);\n"
           "@rest = readdir(D);\n"  // list context: all that remain
           "print join(',', sort($first, $second, @rest)), \"\\n\";\n"
           "print scalar(@rest), ' ', telldir(D), ' ', defined(readdir(D)) ? 'more' : 'none', \"\\n\";\n"
           "seekdir(D, $pos); @again = readdir(D); print \"@again\" eq \"@rest\" ? 'replayed' : 'differs', \"\\n\";\n"
           "rewinddir(D); print readdir(D) eq $first ? 'rewound' : 'not rewound', \"\\n\";\n"
           "seekdir(D, 123456789); print defined(readdir(D)) ? 'read' : 'nothing', \"\\n\";\n"
           "opendir(D, 'd/Sub') || die; print join(',', sort(readdir(D))), \"\\n\";\n"  // the stream is replaced
           "print closedir(D) ? 'closed' : 'not closed', \"\\n\";\n"
           "$! = 0; print closedir(D) ? 'closed' : 'not closed ' . ($! + 0), \"\\n\";\n"
           "$! = 0; print opendir(E, 'missing') ? 'opened' : 'missing ' . ($! + 0), \"\\n\";\n"
           "$! = 0; print opendir(E, 'd/a') ? 'opened' : 'file ' . ($! + 0), \"\\n\";\n"
           "print opendir(E, 'd/') ? 'opened' : 'separator at the end', \"\\n\";\n");
  Outcome run = ws.perl("perl list.pl");
  // The "3 0 none" line shows three remaining entries, then telldir giving 0 at the end of the
  // stream. Closing a closed handle sets errno 9 (EBADF) and a missing directory 2 (ENOENT);
  // opening a plain file also gives 9. The script sets $! to 0 before each of these, so no older
  // error can pass for the new one.
  EXPECT_EQ(run.out,
            ".,..,B.txt,Sub,a\n3 0 none\nreplayed\nrewound\nnothing\n.,..\nclosed\nnot closed 9\n"
            "missing 2\nfile 9\nseparator at the end\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// All rounds run in one process, so anything an open and close pair failed to give back would pile
// up. The two handles left open at the end cover the other way a stream is released.
TEST(Directories, OpenAndCloseWithoutLeaks) {
  Workspace ws;
  ws.write("many.pl",
           "for (1 .. 10000) { opendir(D, '.') || die \"opendir: $!\\n\"; closedir(D) || die \"closedir\\n\"; }\n"
           "opendir(KEPT, '.'); opendir(my $lexical, '.');\n"  // left open: freed with their handles
           "print \"done\\n\";\n");
  Outcome run = ws.perl("perl many.pl");
  EXPECT_EQ(run.out, "done\n");
  EXPECT_EQ(run.err, "");  // LeakSanitizer would report here
  EXPECT_EQ(run.exit_code, 0);
}

// The script shared by these tests turns each o into 0 and then prints $., which runs on from file
// to file under <>. The number after "after" is therefore the total of lines read, and skipped
// files add nothing to it.
class InplaceEdit : public ::testing::Test {
 protected:
  void SetUp() override { ws_.write("edit.pl", "while (<>) { s/o/0/g; print; }\nprint \"after $.\\n\";\n"); }
  Workspace ws_;
};

// Two files in one run: two lines and one line make the "after 3". The mode 0640 is set beforehand
// to show that the edited file, which takes the old one's place, gets its permissions too.
TEST_F(InplaceEdit, KeepsTheOldTextInTheBackups) {
  ws_.write("a.txt", "one\ntwo\n");
  ws_.write("b.txt", "four\n");
  ASSERT_EQ(chmod(ws_.path("a.txt").c_str(), 0640), 0);
  Outcome run = ws_.perl("perl -i.bak edit.pl a.txt b.txt");
  EXPECT_EQ(run.out, "after 3\n");  // standard output again after the last file
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_text(ws_.path("a.txt")), "0ne\ntw0\n");
  EXPECT_EQ(read_text(ws_.path("b.txt")), "f0ur\n");
  EXPECT_EQ(read_text(ws_.path("a.txt.bak")), "one\ntwo\n");
  EXPECT_EQ(read_text(ws_.path("b.txt.bak")), "four\n");
  struct stat st {};
  ASSERT_EQ(stat(ws_.path("a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(InplaceEdit, WithoutSuffixIsFatal) {
  ws_.write("a.txt", "one\n");
  Outcome run = ws_.perl("perl -i edit.pl a.txt");
  EXPECT_EQ(run.err, at_line("Can't do inplace edit without backup", "edit.pl", 1));
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(read_text(ws_.path("a.txt")), "one\n");
}

// The directory and the missing name come first, so the two good files are edited only if the loop
// goes on after each complaint. Their single lines make the "after 2".
TEST_F(InplaceEdit, SkipsWhatItCannotEdit) {
  ws_.write("a.txt", "one\n");
  ws_.write("c.txt", "two\n");
  ASSERT_EQ(mkdir(ws_.path("sub").c_str(), 0755), 0);
  Outcome run = ws_.perl("perl -i.bak edit.pl sub missing.txt a.txt c.txt");
  EXPECT_EQ(run.err, at_line("Can't do inplace edit: sub is not a regular file", "edit.pl", 1) +
                         "Can't open missing.txt: No such file or directory\n");
  EXPECT_EQ(run.out, "after 2\n");
  EXPECT_EQ(read_text(ws_.path("a.txt")), "0ne\n");
  EXPECT_EQ(read_text(ws_.path("c.txt")), "tw0\n");
  // The directory must be turned down before any rename is tried.
  EXPECT_FALSE(exists(ws_.path("sub.bak")));
}

TEST_F(InplaceEdit, LeavesAFileAloneWhenItsRenameFails) {
  ws_.write("a.txt", "one\n");
  ws_.write("file.txt", "keep\nthis\n");
  ASSERT_EQ(mkdir(ws_.path("file.txt.bak").c_str(), 0755), 0);
  Outcome run = ws_.perl("perl -i.bak edit.pl a.txt file.txt");
  EXPECT_EQ(run.err,
            "Can't rename file.txt to file.txt.bak: Is a directory, skipping file at edit.pl line 1, <> line 1.\n");
  EXPECT_EQ(read_text(ws_.path("file.txt")), "keep\nthis\n");
  EXPECT_EQ(read_text(ws_.path("a.txt")), "0ne\n");
  EXPECT_EQ(run.out, "after 1\n");
}

// A hard link makes both names one file, so the backup would not keep a separate copy of the old
// text. The file is skipped with a message about 14 characters, although the length of the name is
// not the cause here, and no line is read.
TEST_F(InplaceEdit, SkipsAFileWhoseBackupNameIsTheFileItself) {
  ws_.write("a.txt", "one\n");
  ASSERT_EQ(link(ws_.path("a.txt").c_str(), ws_.path("a.txt.bak").c_str()), 0);
  Outcome run = ws_.perl("perl -i.bak edit.pl a.txt");
  EXPECT_EQ(run.err, at_line("Can't do inplace edit: a.txt.bak > 14 characters", "edit.pl", 1));
  EXPECT_EQ(read_text(ws_.path("a.txt")), "one\n");
  EXPECT_EQ(run.out, "after 0\n");
}

// The length is spread over directories because common file systems limit one name to 255 bytes.
// Four parts of 200 letters and a separator make 804 characters, and 197 more for the file name
// give 1001, one over the limit tested.
TEST_F(InplaceEdit, NamesOver1000CharactersAreFatalWithThePosition) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    name += std::string(200, 'd');
    ASSERT_EQ(mkdir(ws_.path(name).c_str(), 0755), 0);
    name += "/";
  }
  name += std::string(1001 - name.size(), 'f');
  ws_.write(name, "one\n");
  Outcome run = ws_.perl("perl -i.bak edit.pl " + name);
  EXPECT_EQ(run.err, at_line("Cannot do inplace edit on long filename (1001 characters)", "edit.pl", 1));
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(read_text(ws_.path(name)), "one\n");
}

// The name has 251 + 4 = 255 characters, the usual limit for one name, so adding .bak would make
// 259. The backup then replaces .txt with .bak and stays at 255, and the edit goes through without
// a message.
TEST_F(InplaceEdit, ShortBackupNameWhereTheLongOneCannotBe) {
  const std::string base(251, 'n');
  ws_.write(base + ".txt", "one\n");
  Outcome run = ws_.perl("perl -i.bak edit.pl " + base + ".txt");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_text(ws_.path(base + ".bak")), "one\n");
  EXPECT_EQ(read_text(ws_.path(base + ".txt")), "0ne\n");
}

}  // namespace
