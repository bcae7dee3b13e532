/*
 * Gives the port tests one set of helpers with a Windows and a host implementation chosen by
 * _WIN32. Scratch paths come from the running test's name, and the child runner and the descriptor
 * capture both put their output files in such directories. ProcessTest::SetUp prepares the harness
 * and PATH, then enters a new directory, so relative names in a test resolve there. Environment
 * variables, the current directory and the descriptors belong to the whole process, so a change
 * lasts beyond the helper that made it unless something puts it back.
 */
#include "testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ntlayer/win32.h"
extern char** environ;
#endif

#include "harness.h"

namespace testenv {
namespace {

constexpr const char* kParametersKey = "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters";

// Parameterized tests have '/' in their names, which would split the directory name, so
// "Suite/0.Case" becomes "Suite_0.Case". Outside a running test there is no info and the name is
// "test".
std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

#ifdef _WIN32
// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

// Either slash at the end of dir counts as a separator on both platforms, so "two/" and "x" give
// "two/x". An empty dir still gets the separator.
std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  return dir + kSeparator + name;
}

// A failed ASSERT returns from this helper only; the calling test carries on with the failure
// recorded.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps line ends as they are stored.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void set_env(const std::string& name, const char* value) {
#ifdef _WIN32
  // The C run-time keeps its own environment beside the system's, so both are set. An empty value
  // removes the variable from the run-time's copy, and a null one removes it from the system's.
  _putenv_s(name.c_str(), value ? value : "");
  SetEnvironmentVariableA(name.c_str(), value);
#else
  if (value) {
    setenv(name.c_str(), value, 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

#ifdef _WIN32

// The path is the same on every run, so what an earlier run left is removed first. A second call
// in one test with the same suffix empties the first directory.
std::string fresh_dir(const std::string& suffix) {
  CreateDirectoryA("C:\\Temp", nullptr);
  std::string dir = "C:\\Temp\\perlport-" + test_name() + suffix;
  testkit::remove_tree(dir);
  testkit::make_dirs(dir);
  return dir;
}

void make_dir(const std::string& path) { testkit::make_dirs(path); }

void change_dir(const std::string& path) { ASSERT_TRUE(SetCurrentDirectoryA(path.c_str())) << path; }

void reset_parameters_key() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kParametersKey); }

// The program argument is unused here: the command line alone names what to start. A launch that
// fails gives exit code -1.
std::string run_child(const std::string&, const std::string& command_line, int* exit_code,
                      std::string* error_output) {
  std::string dir = fresh_dir("-child");
  std::string out = join(dir, "child-output.txt"), err = join(dir, "child-errors.txt");
  testkit::LaunchOptions options;
  options.stdout_file = out;
  options.stderr_file = err;
  auto code = testkit::run(command_line, options);
  EXPECT_TRUE(code.has_value()) << command_line;
  if (exit_code) *exit_code = code ? static_cast<int>(*code) : -1;
  if (error_output) *error_output = read_file(err);
  return read_file(out);
}

std::string probe_path() { return testkit::bin_path("portprobe.exe"); }

std::string bin_dir() { return testkit::bin_dir(); }

void use_test_programs() {
  const char* path = std::getenv("PATH");
  std::string value = bin_dir() + (path && *path ? ";" + std::string(path) : "");
  set_env("PATH", value.c_str());
}

// _get_osfhandle gives -1 for a descriptor that is not open.
int open_descriptors() {
  int count = 0;
  for (int fd = 0; fd < 2048; ++fd) count += _get_osfhandle(fd) != -1;
  return count;
}

#else

std::string fresh_dir(const std::string& suffix) {
  // mkdtemp overwrites the six X's in place, so pattern then holds the real name.
  std::string pattern = "/tmp/perlport-" + test_name() + suffix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp";
  return pattern;
}

void make_dir(const std::string& path) { mkdir(path.c_str(), 0755); }

void change_dir(const std::string& path) { ASSERT_EQ(chdir(path.c_str()), 0) << path; }

void reset_parameters_key() { set_env("NTLAYER_REGISTRY", fresh_dir().c_str()); }

std::string run_child(const std::string& program, const std::string& command_line, int* exit_code,
                      std::string* error_output) {
  // The stand-in hands the exact command line to a child of ours.
  set_env("NTLAYER_COMMAND_LINE", (std::to_string(getpid()) + ":" + command_line).c_str());
  std::string dir = fresh_dir("-child");
  std::string out = join(dir, "child-output.txt"), err = join(dir, "child-errors.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child received its copy of the environment at the spawn; clearing the variable keeps later
  // children from inheriting this command line.
  set_env("NTLAYER_COMMAND_LINE", nullptr);
  EXPECT_EQ(rc, 0) << program;
  int status = 0;
  waitpid(pid, &status, 0);
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (error_output) *error_output = read_file(err);
  return read_file(out);
}

std::string probe_path() { return PORTPROBE_PATH; }

std::string bin_dir() {
  std::string probe = PORTPROBE_PATH;
  return probe.substr(0, probe.rfind('/'));
}

void use_test_programs() {
  const char* path = std::getenv("PATH");
  // The old PATH is copied into value before set_env can invalidate the pointer from getenv. An
  // unset or empty PATH adds no stray ';'.
  std::string value = bin_dir() + (path && *path ? ";" + std::string(path) : "");
  set_env("PATH", value.c_str());
  set_env("COMSPEC", (bin_dir() + "/cmd.exe").c_str());
}

int open_descriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count - 1;  // the directory stream's own
}

#endif

void ProcessTest::SetUp() {
  harness::install();
  use_test_programs();
  dir_ = fresh_dir();
  change_dir(dir_);
}

CapturedDescriptor::CapturedDescriptor(int fd) : fd_(fd) {
  path_ = join(fresh_dir("-captured" + std::to_string(fd)), "captured.txt");
  // Text buffered earlier must go to the old target, so it is flushed before the descriptor is
  // switched.
  std::fflush(fd == 1 ? stdout : stderr);
#ifdef _WIN32
  int file = _open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
  saved_ = _dup(fd);
  _dup2(file, fd);
  _close(file);
#else
  int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  saved_ = dup(fd);
  dup2(file, fd);
  close(file);
#endif
}

CapturedDescriptor::~CapturedDescriptor() {
  // Flushing before the restore sends the last buffered text to the file rather than to the
  // original output.
  std::fflush(fd_ == 1 ? stdout : stderr);
#ifdef _WIN32
  _dup2(saved_, fd_);
  _close(saved_);
#else
  dup2(saved_, fd_);
  close(saved_);
#endif
}

std::string CapturedDescriptor::text() const { return read_file(path_); }

// Exactly bytes.size() bytes are stored, so a string value has a terminating null only if the
// caller includes one.
void set_parameter(const char* name, unsigned long type, const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, static_cast<DWORD>(type), reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace testenv
