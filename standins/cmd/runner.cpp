#include "runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "builtins.h"
#include "command_line.h"
#include "ntlayer/host_process.h"

namespace cmd {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::vector<std::string> split_list(const char* list) {
  std::vector<std::string> items;
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    size_t end = rest.find(';');
    // Empty items are left out: "a;;b" gives a and b.
    if (end != 0) items.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  return items;
}

bool regular_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void flush_output() {
  std::fflush(stdout);
  std::fflush(stderr);
}

// Descriptors 0 to 2 as they were before a command's redirections.
class SavedStandard {
 public:
  SavedStandard() {
    flush_output();
    for (int fd = 0; fd < 3; ++fd) saved_[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  }
  ~SavedStandard() {
    flush_output();
    for (int fd = 0; fd < 3; ++fd) {
      if (saved_[fd] < 0) {
        close(fd);  // closed before: a redirection's target goes again
        continue;
      }
      dup2(saved_[fd], fd);
      close(saved_[fd]);
    }
  }
  SavedStandard(const SavedStandard&) = delete;
  SavedStandard& operator=(const SavedStandard&) = delete;

 private:
  int saved_[3];
};

// Makes `fd` the standard descriptor `target` for the programs started next.
// A descriptor opened while `target` was free (perl closed it) may already be
// `target`: then only its close-on-exec flag goes.
bool land_on(int fd, int target) {
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  const bool landed = dup2(fd, target) >= 0;
  close(fd);
  return landed;
}

bool apply(const std::vector<Redirection>& redirections) {
  for (const Redirection& r : redirections) {
    if (r.fd > 2) continue;
    if (r.duplicate_of >= 0) {
      if (dup2(r.duplicate_of, r.fd) < 0) {
        std::fputs("The handle could not be duplicated.\n", stderr);
        return false;
      }
      continue;
    }
    int flags = r.input ? O_RDONLY : O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
    int fd = open(r.target.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fputs(errno == ENOENT ? "The system cannot find the file specified.\n" : "Access is denied.\n", stderr);
      return false;
    }
    if (!land_on(fd, r.fd)) {
      std::fputs("The handle could not be duplicated.\n", stderr);
      return false;
    }
  }
  return true;
}

int run_stage(const Stage& stage) {
  if (stage.words.empty()) return 0;
  int code = 0;
  if (run_builtin(stage, &code)) return code;
  const std::string& name = stage.words[0].text;
  std::string path = find_command(name);
  if (path.empty()) {
    std::fprintf(stderr, "'%s' is not a command, program or batch file.\n", name.c_str());
    return 1;
  }
  if (ntlayer::is_batch_file(path)) {
    std::vector<std::string> args{name};
    // Arguments keep their quotes, so that %1 with a blank in it is still one word when the batch
    // line is parsed.
    for (size_t i = 1; i < stage.words.size(); ++i) args.push_back(stage.words[i].raw);
    return run_batch(path, args);
  }
  std::string line;
  // The program is given one command line, and the raw words keep the quotes that hold blanks
  // together.
  for (const Word& w : stage.words) line += (line.empty() ? "" : " ") + w.raw;
  flush_output();
  pid_t pid = ntlayer::start_program(path, line);
  if (pid < 0) {
    std::fprintf(stderr, "'%s' cannot be started: %s\n", name.c_str(), std::strerror(errno));
    return 1;
  }
  if (ntlayer::wait_program(pid, &code) != 0) return 1;
  return code;
}

// Each stage of a pipeline in a process of its own, joined by pipes.
int run_pipeline_stages(const std::vector<Stage>& pipeline) {
  flush_output();
  std::vector<pid_t> children;
  int input = -1;
  for (size_t k = 0; k < pipeline.size(); ++k) {
    int ends[2] = {-1, -1};
    if (k + 1 < pipeline.size() && pipe2(ends, O_CLOEXEC) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      // The next stage's end stays with it alone, so that a writer here
      // sees its reader end.
      if (ends[0] >= 0) close(ends[0]);
      if ((input >= 0 && !land_on(input, 0)) || (ends[1] >= 0 && !land_on(ends[1], 1))) _exit(1);
      int code = 1;
      if (apply(pipeline[k].redirections)) {
        try {
          code = run_stage(pipeline[k]);
        } catch (const ExitRequest& exit) {
          code = exit.code;
        }
      }
      flush_output();
      _exit(code & 255);
    }
    if (input >= 0) close(input);
    if (ends[1] >= 0) close(ends[1]);
    input = ends[0];
    if (pid > 0) children.push_back(pid);
  }
  if (input >= 0) close(input);
  int code = 1;
  for (pid_t child : children) ntlayer::wait_program(child, &code);
  return code;
}

int run_pipeline(const std::vector<Stage>& pipeline) {
  if (pipeline.size() > 1) return run_pipeline_stages(pipeline);
  // Declared before apply, so the old descriptors return on every way out of this function.
  SavedStandard saved;
  if (!apply(pipeline[0].redirections)) return 1;
  return run_stage(pipeline[0]);
}

}  // namespace

int run_command(std::string_view text) {
  std::vector<Step> steps;
  std::string error;
  if (!parse_command(text, &steps, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int code = 0;
  Connector previous = Connector::always;
  for (const Step& step : steps) {
    bool run = previous == Connector::always || (previous == Connector::if_success && code == 0) ||
               (previous == Connector::if_failure && code != 0);
    // A skipped step leaves the code alone: in "a && b || c" with a failing, b is skipped and c
    // runs because of a's code.
    if (run) code = run_pipeline(step.pipeline);
    previous = step.then;
  }
  return code;
}

int run_batch(const std::string& path, const std::vector<std::string>& args) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fputs("The batch file cannot be found.\n", stderr);
    return 1;
  }
  int code = 0;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed; a carriage return left behind would become part of the
    // last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line.erase(0, start);
    if (line[0] == '@') {
      size_t text = line.find_first_not_of(" \t", 1);
      line.erase(0, text == std::string::npos ? line.size() : text);
    }
    std::string low = lower(line);
    // Labels and echo settings are passed over without effect and leave the exit code as it was.
    if (low.empty() || low == "rem" || low.rfind("rem ", 0) == 0 || low[0] == ':' || low == "echo off" ||
        low == "echo on")
      continue;
    try {
      code = run_command(expand_variables(line, &args));
    } catch (const ExitRequest& exit) {
      // "exit /b 3" ends this file alone with 3; a plain exit also ends the batch files that
      // called it.
      if (exit.batch_only) return exit.code;
      throw;
    }
  }
  return code;
}

std::string find_command(const std::string& name) {
  if (name.empty()) return "";
  size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::vector<std::string> extensions{""};
  // A name with a dot is tried only as written, and one without a dot only with extensions. Each
  // is tried as listed and in lower case, since file names here can differ by case: tool.EXE, then
  // tool.exe.
  if (base.find('.') == std::string::npos) {
    const char* pathext = std::getenv("PATHEXT");
    extensions.clear();
    for (const std::string& e : split_list(pathext && *pathext ? pathext : ".COM;.EXE;.BAT;.CMD")) {
      extensions.push_back(e);
      if (lower(e) != e) extensions.push_back(lower(e));
    }
  }
  // The empty entry stands for the name as given, so the current directory comes before PATH; a
  // name with a slash is looked for nowhere else.
  std::vector<std::string> dirs{""};
  if (slash == std::string::npos) {
    for (const std::string& d : split_list(std::getenv("PATH"))) dirs.push_back(d);
  }
  for (const std::string& dir : dirs) {
    std::string head = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (const std::string& extension : extensions) {
      if (regular_file(head + name + extension)) return head + name + extension;
    }
  }
  return "";
}

}  // namespace cmd
