/*
 * Runs the built perl as a child process in a temporary directory of its own and returns what it
 * wrote and how it ended. The constructor lays out the directory and fills the table of
 * environment changes, which set_env and the next run read. A run merges that table with the
 * host's environment, spawns perl with its three standard streams on files in the directory,
 * waits, and then reads the files back. Files and registry values stay between the runs of one
 * workspace, so a test can build up state step by step.
 */
#include "run_perl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "ntlayer/win32.h"

extern char** environ;

namespace perltest {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

Workspace::Workspace() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "perl";
  // The name of a parameterized test contains '/', which would put the pattern into a directory
  // that does not exist.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::string pattern = "/tmp/perltest-" + name + "-XXXXXX";
  // mkdtemp writes the chosen letters over XXXXXX in place, so the pattern afterwards holds the
  // real path.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp";
  dir_ = pattern;
  mkdir(path("registry").c_str(), 0755);
  mkdir(path("tmp").c_str(), 0755);
  mkdir(path("tools").c_str(), 0755);
  symlink("/usr/bin/sort", path("tools/sort.exe").c_str());
  symlink("/bin/true", path("tools/true.exe").c_str());
  env_["PATH"] = path("tools") + ";" + program_dir();
  env_["COMSPEC"] = program_dir() + "/cmd.exe";
  env_["NTLAYER_REGISTRY"] = path("registry");
  env_["TMP"] = path("tmp");
  // An entry without a value keeps the host's variable of that name out of the run, so a
  // developer's own perl settings cannot change results.
  env_["TEMP"] = std::nullopt;
  env_["PERLLIB"] = std::nullopt;
  env_["PERL5LIB"] = std::nullopt;
  env_["PERL5OPT"] = std::nullopt;
  // The interpreter frees everything at the end, so that a leak of ours shows.
  env_["PERL_DESTRUCT_LEVEL"] = "2";
}

Workspace::~Workspace() { std::system(("rm -rf '" + dir_ + "'").c_str()); }

std::string Workspace::write(const std::string& name, const std::string& text) const {
  std::ofstream out(path(name), std::ios::binary);
  out << text;
  return path(name);
}

void Workspace::set_machine_value(const std::string& key, const std::string& name, unsigned type,
                                  const std::string& bytes) const {
  // The registry calls below run in the test process itself, not in the child, so this process has
  // to be pointed at the workspace's registry too.
  setenv("NTLAYER_REGISTRY", path("registry").c_str(), 1);
  HKEY handle = nullptr;
  // A failed ASSERT leaves just this function; the calling test goes on.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(handle);
}

Outcome Workspace::perl(const std::string& command_line, const std::string& input) const {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // A name in the table is dropped here whether it is then set or removed, so the child does not
    // get it twice.
    if (!env_.count(name) && name != "NTLAYER_COMMAND_LINE") env_text.push_back(entry);
  }
  for (const auto& [name, value] : env_) {
    if (value) env_text.push_back(name + "=" + *value);
  }
  // The stand-in hands this exact text to our child as its command line.
  env_text.push_back("NTLAYER_COMMAND_LINE=" + std::to_string(getpid()) + ":" + command_line);
  std::vector<char*> envp;
  // The pointers are taken once the list of texts is complete, as a later push_back could move the
  // strings.
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string in_path = write("stdin.txt", input), out_path = path("stdout.txt"), err_path = path("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  std::string program = PERL_PATH;
  char* argv[] = {program.data(), nullptr};
  Outcome run;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << "cannot start " << program;
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.pid = pid;
  // A perl killed by a signal, as in a crash, gives -1, which no expected exit code equals.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(out_path);
  run.err = slurp(err_path);
  return run;
}

std::string program_dir() {
  std::string perl = PERL_PATH;
  return perl.substr(0, perl.rfind('/'));
}

std::string at_line(const std::string& text, const std::string& script, int line) {
  return text + " at " + script + " line " + std::to_string(line) + ".\n";
}

}  // namespace perltest
