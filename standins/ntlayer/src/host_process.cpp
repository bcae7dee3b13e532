// Host programs started with a Windows command line. The child's environment
// carries NTLAYER_COMMAND_LINE=<parent's pid>:<command line> for a child of
// ours (src/cmdline.cpp takes it); its host arguments are the run time's
// words of the same text, for any other program.
#include "ntlayer/host_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ntlayer {
namespace {

constexpr const char* kHandOver = "NTLAYER_COMMAND_LINE";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where the first word of a command line ends: at a blank or tab outside
// double quotes (the rule for a program's own name, without escapes).
size_t first_word_end(std::string_view line) {
  bool quoted = false;
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (!quoted && is_blank(line[i])) break;
  }
  return i;
}

bool regular_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The command interpreter that runs batch files: COMSPEC, else cmd.exe in a
// directory of PATH (';' separates them, as under Windows).
std::string command_interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) return comspec;
  const char* path = std::getenv("PATH");
  std::string_view list = path ? path : "";
  while (!list.empty()) {
    size_t end = list.find(';');
    std::string dir(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (dir.empty()) continue;
    std::string candidate = dir + (dir.back() == '/' ? "" : "/") + "cmd.exe";
    if (regular_file(candidate)) return candidate;
  }
  return "cmd.exe";
}

// What actually runs: the program itself, or the command interpreter with
// "/c" and the batch file in place of the command line's first word.
struct Launch {
  std::string program;
  std::string command_line;
  std::vector<std::string> words;
  std::vector<std::string> environment;
  std::vector<char*> argv, envp;

  Launch(const std::string& path, const std::string& line, pid_t parent) {
    program = path;
    command_line = line;
    if (is_batch_file(path)) {
      program = command_interpreter();
      std::string batch = path.find_first_of(" \t") == std::string::npos ? path : '"' + path + '"';
      command_line = program + " /c " + batch + line.substr(first_word_end(line));
    }
    words = crt_argument_words(command_line);
    if (words.empty()) words.push_back(program);
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, kHandOver, std::strlen(kHandOver)) != 0 || (*e)[std::strlen(kHandOver)] != '=')
        environment.emplace_back(*e);
    }
    environment.push_back(std::string(kHandOver) + "=" + std::to_string(parent) + ":" + command_line);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
};

}  // namespace

std::vector<std::string> crt_argument_words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  // The program's own name: up to a blank outside quotes, quotes removed.
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i == line.size()) return words;
  size_t end = first_word_end(line);
  std::string name;
  for (; i < end; ++i) {
    if (line[i] != '"') name += line[i];
  }
  words.push_back(name);
  for (;;) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return words;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !is_blank(line[i]))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          word += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.append(backslashes, '\\');
        if (i < line.size() && (quoted || !is_blank(line[i]))) word += line[i++];
      }
    }
    words.push_back(word);
  }
}

bool is_batch_file(std::string_view path) {
  if (path.size() < 4) return false;
  std::string tail(path.substr(path.size() - 4));
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".bat" || tail == ".cmd";
}

pid_t start_program(const std::string& path, const std::string& command_line) {
  Launch launch(path, command_line, getpid());
  // Windows knows no SIGPIPE: a parent that ignores it (perl) must not hand
  // that on, or `yes | head -1` would never end.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, launch.program.c_str(), nullptr, &attributes, launch.argv.data(), launch.envp.data());
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

int exec_program(const std::string& path, const std::string& command_line) {
  Launch launch(path, command_line, getppid());
  // The default action, as start_program gives it; kept when exec fails.
  auto previous = std::signal(SIGPIPE, SIG_DFL);
  execve(launch.program.c_str(), launch.argv.data(), launch.envp.data());
  const int code = errno;
  std::signal(SIGPIPE, previous);
  errno = code;
  return -1;
}

int wait_program(pid_t pid, int* exit_code) {
  int status = 0;
  while (waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return errno;
  }
  if (WIFEXITED(status)) {
    *exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    *exit_code = 128 + WTERMSIG(status);
  } else {
    *exit_code = 0;
  }
  return 0;
}

}  // namespace ntlayer
