/*
 * Carries out the commands that need no program of their own. run_builtin compares the first word
 * without regard to ASCII case and passes the stage to a handler; false tells the caller to look
 * for a program instead. Normal output goes through the stdout buffer, which is flushed before an
 * error message is written, so that the two keep their order. The exit command leaves by an
 * exception, not by a result.
 */
#include "builtins.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ntlayer/win32.h"

namespace cmd {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The words after the command, as written, joined by single blanks.
std::string rest_of(const Stage& stage) {
  std::string rest;
  for (size_t i = 1; i < stage.words.size(); ++i) rest += (i > 1 ? " " : "") + stage.words[i].raw;
  return rest;
}

// Uses the words as written, so quotes are printed, but blanks between words shrink to one. A bare
// "echo" reports the state, while "echo." gives an empty line.
int echo(const Stage& stage, bool empty_line) {
  std::string rest = rest_of(stage);
  if (!empty_line && rest.empty()) rest = "ECHO is on.";
  std::printf("%s\n", rest.c_str());
  return 0;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int dir(const Stage& stage) {
  std::vector<std::string> patterns;
  for (size_t i = 1; i < stage.words.size(); ++i) {
    // A word that begins with / counts as a switch and is skipped, whatever it says.
    if (stage.words[i].text.empty() || stage.words[i].text[0] != '/') patterns.push_back(stage.words[i].text);
  }
  if (patterns.empty()) patterns.push_back("*");
  bool found = false;
  for (std::string pattern : patterns) {
    if (is_directory(pattern)) pattern += pattern.back() == '/' ? "*" : "/*";
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      std::string name = entry.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      std::string la = lower(a), lb = lower(b);
      // Case matters only between names that are otherwise equal, which gives them a fixed order:
      // A.txt comes before a.txt.
      return la != lb ? la < lb : a < b;
    });
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    found = found || !names.empty();
  }
  // One match for one pattern is enough for success.
  if (found) return 0;
  std::fflush(stdout);
  std::fputs("File Not Found\n", stderr);
  return 1;
}

int type(const Stage& stage) {
  int code = 0;
  for (size_t i = 1; i < stage.words.size(); ++i) {
    std::ifstream in(stage.words[i].text, std::ios::binary);
    if (!in) {
      std::fflush(stdout);
      std::fputs("The system cannot find the file specified.\n", stderr);
      // The failure is remembered, and the remaining files are still printed.
      code = 1;
      continue;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  return code;
}

[[noreturn]] void exit_command(const Stage& stage) {
  ExitRequest request{0, false};
  for (size_t i = 1; i < stage.words.size(); ++i) {
    if (lower(stage.words[i].text) == "/b") {
      request.batch_only = true;
    } else {
      // The first word other than /b is the code and ends the scan, so /b counts only before it.
      // Text that is not a number gives 0.
      request.code = std::atoi(stage.words[i].text.c_str());
      break;
    }
  }
  throw request;
}

}  // namespace

// The stage must have at least one word; run_stage sees to that.
bool run_builtin(const Stage& stage, int* code) {
  std::string name = lower(stage.words[0].text);
  if (name == "echo" || name == "echo.") {
    *code = echo(stage, name == "echo.");
  } else if (name == "dir") {
    *code = dir(stage);
  } else if (name == "type") {
    *code = type(stage);
  } else if (name == "rem") {
    *code = 0;
  } else if (name == "exit") {
    // This throws, so *code is not set and the flush below is skipped; the runner flushes while
    // the exception passes through it.
    exit_command(stage);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace cmd
