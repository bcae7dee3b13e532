// The release perl on the faults that scripts of the old system met when run
// as a user would: a pipe whose reader has gone, print on a socket, -i on a
// full disk, standard descriptors that a script closed, and the registry's
// bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "run_perl.h"

namespace {

using perltest::Outcome;
using perltest::Workspace;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A host program in the workspace's tools directory under its Windows name.
void add_tool(Workspace& ws, const std::string& name, const std::string& host_program) {
  ASSERT_EQ(symlink(host_program.c_str(), ws.path("tools/" + name).c_str()), 0) << name;
}

// A small tmpfs, mounted for one test and unmounted after it.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* options) : dir_(dir) {
    mkdir(dir.c_str(), 0755);
    mounted_ = mount("none", dir.c_str(), "tmpfs", 0, options) == 0;
    error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) umount(dir_.c_str());
  }
  bool mounted() const { return mounted_; }
  const char* why() const { return std::strerror(error_); }

 private:
  std::string dir_;
  bool mounted_ = false;
  int error_ = 0;
};

// A text of `size` bytes in lines, none of which holds an "a".
std::string file_text(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + " of the text to be kept\n";
  text.resize(size);
  return text;
}

TEST(ReleaseMends, AWriteToAPipeWhoseReaderEndedFailsAndTheScriptGoesOn) {
  Workspace ws;
  ws.write("nosuch.pl",
           "open(F, '| nosuchprog') || die; sleep 1; $p = print F \"data\\n\"; $c = close(F);\n"
           "print 'print ', ($p ? 'true' : 'false'), ', close ', ($c ? 'true' : 'false'), \" $?\\n\";\n"
           "print \"rest\\n\";\n");
  Outcome run = ws.perl("perl nosuch.pl");
  EXPECT_EQ(run.out, "print false, close false 1\nrest\n");
  EXPECT_EQ(run.err, "'nosuchprog' is not a command, program or batch file.\n");
  EXPECT_EQ(run.exit_code, 0);

  // 10,000 lines into a reader that reads nothing.
  ws.write("many.pl",
           "open(F, '| true.exe') || die; $failed = 0;\n"
           "for ($i = 0; $i < 10000; $i++) { (print F \"line $i of ten thousand\\n\") || $failed++; }\n"
           "$c = close(F); print 'failed ', ($failed > 0 ? 'some' : 'none'), \", close $?\\n\";\n");
  run = ws.perl("perl many.pl");
  EXPECT_EQ(run.out, "failed some, close 0\n");
  EXPECT_EQ(run.exit_code, 0);
}

// The programs perl starts, directly and through cmd.exe, have SIGPIPE's
// default action (bit 13 of the ignored set clear), so a writer in their
// pipelines ends with its reader.
TEST(ReleaseMends, StartedProgramsGetTheDefaultActionOfSigpipe) {
  Workspace ws;
  add_tool(ws, "grep.exe", "/bin/grep");
  add_tool(ws, "yes.exe", "/usr/bin/yes");
  add_tool(ws, "head.exe", "/usr/bin/head");
  ws.write("sig.pl",
           "system('grep.exe', '^SigIgn', '/proc/self/status');\n"
           "system('grep.exe ^SigIgn /proc/self/status > through-cmd.txt');\n"
           "system('yes.exe | head.exe -1 > yes.txt'); print \"yes $?\\n\";\n");
  Outcome run = ws.perl("perl sig.pl");
  const std::string direct = run.out.substr(0, run.out.find('\n'));
  const std::string via_cmd = slurp(ws.path("through-cmd.txt"));
  for (const std::string& line : {direct, via_cmd}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(line.rfind("SigIgn:\t", 0), 0u);
    unsigned long long ignored = std::strtoull(line.c_str() + 8, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << 12), 0u);
  }
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "yes 0\n");
  EXPECT_EQ(slurp(ws.path("yes.txt")), "y\n");
}

const char kSocketPrelude[] = R"(
$sockaddr = 'S n a4 x8';
$lo = pack('C4', 127, 0, 0, 1);
socket(L, 2, 1, 6) || die "socket: $!\n";
bind(L, pack($sockaddr, 2, 0, $lo)) || die "bind: $!\n";
listen(L, 5) || die "listen: $!\n";
$port = (unpack($sockaddr, getsockname(L)))[1];
socket(C, 2, 1, 6) || die "socket: $!\n";
connect(C, pack($sockaddr, 2, $port, $lo)) || die "connect: $!\n";
accept(S, L) || die "accept: $!\n";
)";

// A socket's output slot is a marker: print, printf and write are false with
// EBADF and warn as on a handle opened only for input; send delivers.
TEST(ReleaseMends, PrintOnASocketHandleIsFalseAndSendDelivers) {
  Workspace ws;
  ws.write("print.pl", std::string(kSocketPrelude) + R"(format C =
page
.
$! = 0; $r = print C "QUIT\r\n"; print 'print ', ($r ? 'true' : 'false'), ' ', $!+0, "\n";
$! = 0; $r = printf C "%s\r\n", 'QUIT'; print 'printf ', ($r ? 'true' : 'false'), ' ', $!+0, "\n";
$! = 0; $r = write(C); print 'write ', ($r ? 'true' : 'false'), ' ', $!+0, "\n";
$| = 1; select(C); $| = 1; $r = print "x"; select(STDOUT); print 'selected ', ($r ? 'true' : 'false'), "\n";
print 'send ', send(C, "HELO\r\n", 0), "\n";
recv(S, $got, 100, 0); print "peer [", $got, "]\n";
)");
  Outcome run = ws.perl("perl -w print.pl");
  EXPECT_EQ(run.out, "print false 9\nprintf false 9\nwrite false 9\nselected false\nsend 6\npeer [HELO\r\n]\n");
  EXPECT_EQ(run.err, perltest::at_line("Filehandle C opened only for input", "print.pl", 14) +
                         perltest::at_line("Filehandle C opened only for input", "print.pl", 15) +
                         perltest::at_line("Filehandle C opened only for input", "print.pl", 12) +
                         perltest::at_line("Filehandle C opened only for input", "print.pl", 17));
  EXPECT_EQ(run.exit_code, 0);
  // Without -w: the same results, no warning.
  run = ws.perl("perl print.pl");
  EXPECT_EQ(run.out, "print false 9\nprintf false 9\nwrite false 9\nselected false\nsend 6\npeer [HELO\r\n]\n");
  EXPECT_EQ(run.err, "");
}

// recv on an open handle that is no socket: Windows Sockets' 10038, as send.
TEST(ReleaseMends, RecvOnAFileHandleIsNotASocket) {
  Workspace ws;
  ws.write("recv.pl",
           "open(F, '<recv.pl') || die;\n"
           "$r = recv(F, $b, 10, 0); print defined($r) ? 'defined' : 'undef', ' ', $!+0, \"\\n\";\n"
           "$r = send(F, 'x', 0); print defined($r) ? 'defined' : 'undef', ' ', $!+0, \"\\n\";\n");
  Outcome run = ws.perl("perl recv.pl");
  EXPECT_EQ(run.out, "undef 10038\nundef 10038\n");
  EXPECT_EQ(run.err, "");
}

// -i on a 64 KB disk: the file that does not fit is put back whole from its
// backup, with a warning; the run edits the others and ends non-zero.
TEST(ReleaseMends, InPlaceEditOnAFullDiskKeepsTheFileWhole) {
  Workspace ws;
  SmallDisk disk(ws.path("disk"), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why();
  const std::string big = file_text(40527);
  ws.write("disk/big.txt", big);
  ws.write("disk/small.txt", "a\nb\n");
  ws.write("disk/last.txt", "a\n");
  ws.write("edit.pl", "while (<>) { s/a/A/; print; }\n");
  Outcome run = ws.perl("perl -i.bak edit.pl disk/small.txt disk/big.txt disk/last.txt");
  EXPECT_EQ(slurp(ws.path("disk/big.txt")), big);
  EXPECT_FALSE(exists(ws.path("disk/big.txt.bak")));
  EXPECT_EQ(slurp(ws.path("disk/small.txt")), "A\nb\n");
  EXPECT_EQ(slurp(ws.path("disk/small.txt.bak")), "a\nb\n");
  EXPECT_EQ(slurp(ws.path("disk/last.txt")), "A\n");
  const int lines = 1 + static_cast<int>(std::count(big.begin(), big.end(), '\n')) + 2;
  EXPECT_EQ(run.err, "Can't write disk/big.txt: No space left on device, file left as it was at edit.pl line 1, <> line " +
                         std::to_string(lines) + ".\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_code, 1);

  // -p: the core's own end of a failed print ("-p destination"), and the file
  // still put back when the script ends there.
  ws.write("disk/big.txt", big);
  run = ws.perl("perl -i.bak -pe s/a/A/ disk/big.txt");
  EXPECT_EQ(slurp(ws.path("disk/big.txt")), big);
  EXPECT_EQ(run.err.rfind("-p destination: No space left on device\nCan't write disk/big.txt: No space left on "
                          "device, file left as it was",
                          0),
            0u)
      << run.err;
  EXPECT_NE(run.exit_code, 0);
}

// The rename to the backup worked but the file cannot be made again (no inode
// left): the file is skipped and under its own name again, whole.
TEST(ReleaseMends, InPlaceOutputThatCannotBeOpenedLeavesTheFileUnderItsName) {
  Workspace ws;
  SmallDisk disk(ws.path("disk"), "size=64k,nr_inodes=2");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why();
  ws.write("disk/a.txt", "a\n");
  ws.write("edit.pl", "while (<>) { s/a/A/; print; }\nprint STDOUT \"done\\n\";\n");
  Outcome run = ws.perl("perl -i.bak edit.pl disk/a.txt");
  EXPECT_EQ(slurp(ws.path("disk/a.txt")), "a\n");
  EXPECT_FALSE(exists(ws.path("disk/a.bak")));  // the short name the full disk made
  EXPECT_EQ(run.err, "Can't do inplace edit on disk/a.txt: No space left on device at edit.pl line 1.\n");
  EXPECT_EQ(run.out, "done\n");
  EXPECT_EQ(run.exit_code, 0);
}

// "-" among the files of -i: standard input, read and printed to STDOUT, not
// edited; the files around it are edited.
TEST(ReleaseMends, DashUnderInPlaceEditIsStandardInputNotEdited) {
  Workspace ws;
  ws.write("one.txt", "a1\n");
  ws.write("two.txt", "a2\n");
  ws.write("edit.pl", "while (<>) { s/a/A/; print; }\n");
  Outcome run = ws.perl("perl -i.bak edit.pl one.txt - two.txt", "a from input\n");
  EXPECT_EQ(slurp(ws.path("one.txt")), "A1\n");
  EXPECT_EQ(slurp(ws.path("two.txt")), "A2\n");
  EXPECT_EQ(run.out, "A from input\n");
  EXPECT_FALSE(exists(ws.path("-.bak")));
  EXPECT_FALSE(exists(ws.path("-")));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// After close(STDOUT) and close(STDIN), cmd.exe's redirections land on the
// free standard descriptors and are kept for the programs it starts.
TEST(ReleaseMends, RedirectionsOntoClosedStandardDescriptorsDoTheirWork) {
  Workspace ws;
  ws.write("in2.txt", "b\na\n");
  ws.write("out.pl",
           "close(STDOUT);\n"
           "$s = system('echo hello > e.txt');\n"
           "open(F, '| sort > srt.txt') || die \"open: $!\\n\"; print F \"z\\ny\\n\"; $c = close(F);\n"
           "print STDERR \"system $s close \", ($c ? 'true' : 'false'), \"\\n\";\n");
  Outcome run = ws.perl("perl out.pl");
  EXPECT_EQ(run.err, "system 0 close true\n");
  EXPECT_EQ(slurp(ws.path("e.txt")), "hello\n");
  EXPECT_EQ(slurp(ws.path("srt.txt")), "y\nz\n");

  ws.write("in.pl", "close(STDIN);\n$s = system('sort < in2.txt'); print \"system $s\\n\";\n");
  run = ws.perl("perl in.pl");
  EXPECT_EQ(run.out, "a\nb\nsystem 0\n");
  EXPECT_EQ(run.err, "");
}

// A duplicating open and ">" on a character device start Windows Sockets as
// every stream made by the socket-aware opener does: a failing start-up ends
// the script there.
TEST(ReleaseMends, DuplicatingAndDeviceOpensStartWindowsSockets) {
  Workspace ws;
  ws.set_env("NTLAYER_WINSOCK_STARTUP", "fail");
  for (const char* open : {"open(F, '>&STDERR')", "open(F, '<&=0')", "open(F, '>&', STDOUT)", "open(F, '>/dev/null')"}) {
    SCOPED_TRACE(open);
    ws.write("dup.pl", std::string(open) + " || die \"open: $!\\n\"; print \"went on\\n\";\n");
    Outcome run = ws.perl("perl dup.pl");
    EXPECT_EQ(run.err, "Unable to locate winsock library!\n");
    EXPECT_EQ(run.out, "");
  }
  // An ordinary file's open does not start it.
  ws.write("plain.pl", "open(F, '>plain.txt') || die; open(G, '<plain.pl') || die; print \"went on\\n\";\n");
  EXPECT_EQ(ws.perl("perl plain.pl").out, "went on\n");
}

// After socket(), a character device opened with ">" still takes output: a
// pseudo-terminal's other side reads what the script printed.
TEST(ReleaseMends, ACharacterDeviceAfterSocketStillTakesOutput) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string device = ptsname(master);
  Workspace ws;
  ws.write("tty.pl", "socket(S, 2, 1, 6) || die \"socket: $!\\n\";\n"
                     "open(T, \">" + device + "\") || die \"open: $!\\n\";\n"
                     "$p = print T \"to the device\\n\"; $c = close(T);\n"
                     "print 'print ', ($p ? 'true' : 'false'), ', close ', ($c ? 'true' : 'false'), \"\\n\";\n");
  Outcome run = ws.perl("perl tty.pl");
  EXPECT_EQ(run.out, "print true, close true\n");
  EXPECT_EQ(run.err, "");
  std::string got;
  char buffer[256];
  while (got.find('\n') == std::string::npos) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  EXPECT_EQ(got.substr(0, got.find_first_of("\r\n")), "to the device");
}

// gethostbyaddr passes the address's bytes, its length and the type: the
// loopback address by name, and the codes (in $! and $?) of a type that is no
// internet address and of an address too short.
TEST(ReleaseMends, GethostbyaddrPassesBytesLengthAndType) {
  Workspace ws;
  ws.write("addr.pl", R"(
($name, $aliases, $type, $length, @addresses) = gethostbyaddr(pack('C4', 127, 0, 0, 1), 2);
print "$name $type $length ", join('.', unpack('C4', $addresses[0])), "\n";
$name = gethostbyaddr(pack('C4', 127, 0, 0, 1), 2); print "scalar $name\n";
$? = 0; @none = gethostbyaddr(pack('C4', 127, 0, 0, 1), 23); print scalar(@none), ' ', $!+0, " $?\n";
$? = 0; $none = gethostbyaddr('ab', 2); print defined($none) ? 'defined' : 'undef', ' ', $!+0, " $?\n";
)");
  Outcome run = ws.perl("perl addr.pl");
  EXPECT_EQ(run.out, "localhost 2 4 127.0.0.1\nscalar localhost\n0 10047 10047\nundef 10014 10014\n");
  EXPECT_EQ(run.err, "");
}

// Registry data and names are bytes: a text held as UTF-8 is stored in its
// one-byte form, an output variable that held a wide text gets the stored
// bytes, and a character above 255 is refused.
TEST(ReleaseMends, RegistryValuesAreBytes) {
  Workspace ws;
  ws.write("bytes.pl", R"PERL(
&RegCreateKey(2147483649, 'Software\Qarn', $h) || die "create: $!\n";
$s = substr("\xe9" . "\x{100}", 0, 1);
&RegSetValueEx($h, 'latin', 0, 3, $s) || die "set: $!\n";
&RegQueryValueEx($h, 'latin', 0, $t, $d) || die; print 'latin ', length($d), ' ', unpack('H*', $d), "\n";
&RegSetValueEx($h, 'four', 0, 3, "\xff\xfe\x00\x80") || die;
$d = "\x{100}wide";
&RegQueryValueEx($h, 'four', 0, $t, $d) || die; print 'four ', length($d), ' ', unpack('H*', $d), "\n";
$d = "\x{100}";
&RegQueryValue($h, 'four', $d) || die; print 'again ', length($d), ' ', unpack('H*', $d), "\n";
$n = substr("n\xe9\x{100}", 0, 2);
&RegSetValueEx($h, $n, 0, 1, "x") || die;
&RegEnumValue($h, 2, $name, 0, $t, $d) || die "enum: $!\n"; print 'name ', unpack('H*', $name), "\n";
eval { &RegSetValueEx($h, 'w', 0, 3, "a\x{100}") }; print "data: $@";
eval { &RegSetValueEx($h, "n\x{100}", 0, 3, 'a') }; print "name: $@";
)PERL");
  Outcome run = ws.perl("perl bytes.pl");
  EXPECT_EQ(run.out,
            "latin 1 e9\nfour 4 fffe0080\nagain 4 fffe0080\nname 6ee9\n"
            "data: Wide character in subroutine entry at bytes.pl line 14.\n"
            "name: Wide character in subroutine entry at bytes.pl line 15.\n");
  EXPECT_EQ(run.err, "");
}

// &Spawn with a read-only $pid: the fatal error, and no child. A started
// child would hold the pipe's read end, so the write into it would succeed.
TEST(ReleaseMends, SpawnWithAReadOnlyPidStartsNothing) {
  Workspace ws;
  ws.write("spawn.pl", R"(
pipe(R, W) || die;
eval { &Spawn('argecho.exe --copy-to copied.txt', 5, 'R', 'STDOUT', 'STDERR'); };
print $@;
close(R);
select(W); $| = 1; select(STDOUT);
$p = print W "x"; print 'reader ', ($p ? 'started' : 'none'), ' ', $!+0, "\n";
close(W);
)");
  Outcome run = ws.perl("perl spawn.pl");
  EXPECT_EQ(run.out, "Modification of a read-only value attempted at spawn.pl line 3.\nreader none 32\n");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(exists(ws.path("copied.txt")));
}

}  // namespace
