// GetCommandLineA: the process's command line as one text, as Windows hands it
// to a program.
//
// A process started by a Windows-style parent gets the exact text the parent
// passed: such a parent puts "<its process id>:<command line>" into
// NTLAYER_COMMAND_LINE for the child, which takes it (only when the id is that
// of its own parent, so a stale value is never believed) and removes it, so
// that it does not reach the child's own children.
//
// Any other process gets its argument words joined by blanks, each word that
// holds white space or a quote (or is empty) enclosed in double quotes, or in
// single quotes when it holds a double quote. A word that holds both kinds of
// quote has no exact form in the Windows rules; it is given in double quotes.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "internal.h"

namespace {

constexpr const char* kCommandLineVariable = "NTLAYER_COMMAND_LINE";

bool needs_quotes(const std::string& word) {
  return word.empty() || word.find_first_of(" \t\n\v\f\r\"'") != std::string::npos;
}

std::string quoted(const std::string& word) {
  if (!needs_quotes(word)) return word;
  char quote = word.find('"') == std::string::npos || word.find('\'') != std::string::npos ? '"' : '\'';
  return quote + word + quote;
}

std::string from_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    if (!line.empty()) line += ' ';
    line += quoted(all.substr(start, end - start));
    start = end + 1;
  }
  return line;
}

// The text a Windows-style parent passed, when this process is its child.
bool from_parent(std::string* line) {
  const char* value = std::getenv(kCommandLineVariable);
  if (!value) return false;
  std::string text = value;
  unsetenv(kCommandLineVariable);
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* end = nullptr;
  long parent = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + colon || parent != static_cast<long>(getppid())) return false;
  *line = text.substr(colon + 1);
  return true;
}

// Taken once, when the program is loaded, before anything can start a child.
struct CommandLine {
  std::string text;
  CommandLine() {
    ntlayer::ErrnoKeeper keep;
    if (!from_parent(&text)) text = from_arguments();
  }
};

CommandLine& command_line() {
  static CommandLine line;
  return line;
}

[[maybe_unused]] const bool taken_at_load = (command_line(), true);

}  // namespace

LPSTR WINAPI GetCommandLineA() { return command_line().text.data(); }
