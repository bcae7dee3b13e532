/*
 * Works out the directory of the running executable, screens the values meant for a command line,
 * looks for the command's file and starts it. Each check shows its own box before it returns
 * false, so a caller can join the checks with || and simply return. The order matters: values
 * first, then the file, and start_command last, because it hands its line on without checking it.
 */
#include "commands.h"

#include <vector>

#include "common/batch_chars.h"
#include "forms/application.h"

namespace {

std::string find_program_directory() {
  std::vector<char> buf(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      std::string path(buf.data(), n);
      size_t slash = path.find_last_of('\\');
      if (slash == std::string::npos) return {};
      // At a drive root the directory keeps its backslash.
      return path.substr(0, slash == 2 && path[1] == ':' ? slash + 1 : slash);
    }
    buf.resize(buf.size() * 2);
  }
}

bool file_exists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The extensions cmd tries for a command named without one.
std::vector<std::string> command_extensions() {
  // For a value too long for the buffer the call returns the size needed, so n reaches sizeof buf
  // and the built-in list is used, as for a variable that is not set.
  char buf[1024] = {};
  DWORD n = GetEnvironmentVariableA("PATHEXT", buf, sizeof buf);
  std::string list = n > 0 && n < sizeof buf ? std::string(buf, n) : ".COM;.EXE;.BAT;.CMD";
  std::vector<std::string> extensions;
  size_t start = 0;
  // ".COM;.EXE" has 9 characters: the pieces start at 0 and 5, then start becomes 10 and the loop
  // ends. Empty pieces between two semicolons are skipped.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) extensions.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return extensions;
}

void refuse(const std::string& text, std::string_view title) { forms::MsgBox(text, MB_OK | MB_ICONSTOP, title); }

}  // namespace

// Worked out on the first call and kept for the whole run, an empty result included; callers
// therefore list it as a required value.
const std::string& program_directory() {
  static const std::string dir = find_program_directory();
  return dir;
}

std::string program_file(std::string_view name) { return program_directory() + "\\" + std::string(name); }

bool command_values_allowed(std::initializer_list<CommandValue> values, std::string_view title) {
  for (const CommandValue& v : values) {
    std::string what(v.what);
    std::string value(v.value);
    if (v.required && value.empty()) {
      refuse("Please enter the " + what + ".", title);
      return false;
    }
    if (value.size() > kMaxCommandValue) {
      refuse("The " + what + " is longer than " + std::to_string(kMaxCommandValue) + " characters:\n" + value,
             title);
      return false;
    }
    if (!batch_word_allowed(value)) {
      refuse("The " + what + " \"" + value +
                 "\" cannot be passed to the command: it may hold no blank, comma, semicolon or equals "
                 "sign, no double quote, no control "
                 "character and none of & | < > ^ %.",
             title);
      return false;
    }
  }
  return true;
}

bool command_file_present(std::string_view name, bool find_by_extension, std::string_view title) {
  std::string path = program_file(name);
  if (file_exists(path)) return true;
  if (find_by_extension) {
    for (const auto& extension : command_extensions()) {
      if (file_exists(path + extension)) return true;
    }
  }
  refuse("The command " + path + " was not found.", title);
  return false;
}

bool start_command(const std::string& command_line, UINT show, std::string_view title) {
  // WinExec reports success with a value above 31; lower values are error codes, shown in the box.
  UINT result = WinExec(command_line.c_str(), show);
  if (result > 31) return true;
  refuse("The command could not be started (error " + std::to_string(result) + "):\n" + command_line, title);
  return false;
}
