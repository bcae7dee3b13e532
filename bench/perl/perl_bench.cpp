// perl_bench [runs]: how our perl compares with Debian's /usr/bin/perl.
//   start-up   perl -e 1, run `runs` times each (default 40), interleaved
//   split      a script that splits 10,000 command lines, 15 runs each
//   native     split_cmdline over the same 10,000 lines, in this process
//   backticks  a script that runs `true.exe` 1,000 times, 5 runs each
//   system     a script that runs system("true.exe") 1,000 times, 5 runs each
//   telldir    a script that calls telldir before each readdir over a
//              directory of 100,000 files (100,002 names), 3 runs each
//   listing    the same directory read in this process, 3 runs each way:
//              readdir alone, and with the one status query a name that the
//              host stand-in's FindNextFileA makes to fill its record
// Prints the mean times and the ratios ours / Debian's. true.exe is the
// host's true, linked into a scratch directory that is the whole PATH (for
// ours it is found as under Windows, for Debian's by execvp).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "port/cmdline.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDebianPerl = "/usr/bin/perl";
constexpr int kLines = 10000;

constexpr const char* kBackticksScript = "for ($i = 0; $i < 1000; $i++) { $x = `true.exe`; }\n";
constexpr const char* kSystemScript = "for ($i = 0; $i < 1000; $i++) { system('true.exe'); }\n";

// The script: each line split with the port's rules (blanks and tabs outside
// quotes end a word; a quote opens a stretch that the same quote closes).
constexpr const char* kSplitScript = R"(
$words = 0;
for ($i = 0; $i < 10000; $i++) {
    $line = "prog.exe -x \"arg $i\" 'second word' plain$i a\"b c\"d \\\"x\\\" tail\t ";
    @w = ($line =~ /((?:[^ \t'"]+|"[^"]*"?|'[^']*'?)+)/g);
    $words += @w;
}
print "$words\n";
)";

std::string sample_line(int i) {
  return "prog.exe -x \"arg " + std::to_string(i) + "\" 'second word' plain" + std::to_string(i) +
         " a\"b c\"d \\\"x\\\" tail\t ";
}

// Wall time of one run in milliseconds; its output goes nowhere.
double run_ms(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "perl_bench: cannot start %s\n", program.c_str());
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Means {
  double ours, theirs;
};

Means compare(const char* what, int runs, const std::vector<std::string>& args) {
  double ours = 0, theirs = 0;
  run_ms(QARN_PERL, args);  // warm the caches of both
  run_ms(kDebianPerl, args);
  for (int i = 0; i < runs; ++i) {
    ours += run_ms(QARN_PERL, args);
    theirs += run_ms(kDebianPerl, args);
  }
  ours /= runs;
  theirs /= runs;
  std::printf("%-10s ours %8.2f ms   Debian %8.2f ms   ratio %.2f\n", what, ours, theirs, ours / theirs);
  return {ours, theirs};
}

void native_split() {
  harness::install();
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(sample_line(i));
  long words = 0;
  auto start = Clock::now();
  for (std::string& line : lines) {
    argv_block block = nullptr;
    words += split_cmdline(line.data(), &block, 0);
    interp().release(block);
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%-10s split_cmdline, %d lines, %ld words: %.2f ms (%.2f us a line)\n", "native", kLines, words, ms,
              ms * 1000 / kLines);
}

std::string write_script(const std::string& dir, const char* name, const char* text) {
  std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// 1,000 children each way; only true.exe is on PATH.
void children(const std::string& dir) {
  std::string tools = dir + "/tools";
  mkdir(tools.c_str(), 0755);
  symlink("/bin/true", (tools + "/true.exe").c_str());
  const char* old_path = std::getenv("PATH");
  std::string saved = old_path ? old_path : "";
  setenv("PATH", tools.c_str(), 1);
  compare("backticks", 5, {write_script(dir, "backticks.pl", kBackticksScript)});
  compare("system", 5, {write_script(dir, "system.pl", kSystemScript)});
  setenv("PATH", saved.c_str(), 1);
}

// A telldir before every readdir: each call must take constant time.
constexpr const char* kTelldirScript = R"(
opendir(D, $ARGV[0]) || die "opendir: $!\n";
$count = 0;
for (;;) { $at = telldir(D); last unless defined($name = readdir(D)); $count++; }
print "$count\n";
)";

// One pass over a directory in this process, in milliseconds.
double list_ms(const std::string& names, bool with_status) {
  auto start = Clock::now();
  DIR* dir = opendir(names.c_str());
  if (!dir) return 0;
  struct stat status {};
  while (dirent* entry = readdir(dir))
    if (with_status) fstatat(dirfd(dir), entry->d_name, &status, 0);
  closedir(dir);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Debian's perl only reads the names; ours pays a status query a name in the
// stand-in as well (Windows takes those fields from the listing itself). The
// last figure is the telldir pass less that cost, an estimate.
void listing(const std::string& names, Means walk) {
  double bare = 0, with_status = 0;
  list_ms(names, true);
  for (int i = 0; i < 3; ++i) {
    bare += list_ms(names, false) / 3;
    with_status += list_ms(names, true) / 3;
  }
  double queries = with_status - bare;
  std::printf("%-10s readdir %.2f ms, with a status query a name %.2f ms: the queries %.2f ms\n", "listing", bare,
              with_status, queries);
  std::printf("%-10s ours less the queries %.2f ms, ratio %.2f\n", "", walk.ours - queries,
              (walk.ours - queries) / walk.theirs);
}

void directory_walk(const std::string& dir) {
  std::string names = dir + "/names";
  mkdir(names.c_str(), 0755);
  for (int i = 0; i < 100000; ++i) {
    int fd = open((names + "/file" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
  Means walk = compare("telldir", 3, {write_script(dir, "telldir.pl", kTelldirScript), names});
  listing(names, walk);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 40;
  if (runs < 1) runs = 1;
  if (QARN_SANITIZED) std::printf("note: built with sanitizers; the figures are not representative\n");
  unsetenv("NTLAYER_COMMAND_LINE");
  char dir[] = "/tmp/perl_bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string script = write_script(dir, "split.pl", kSplitScript);
  compare("start-up", runs, {"-e", "1"});
  compare("split", 15, {script});
  native_split();
  children(dir);
  directory_walk(dir);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  return 0;
}
