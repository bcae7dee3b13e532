// perlglob: the outside program behind perl's glob operator.
//
//   perlglob <pattern> ...
//
// Writes, for each pattern on its command line in turn, the names that match
// it, one per line: a pattern with '*' or '?' in its last part becomes the
// directory entries it matches (sorted without regard to letter case, with the
// pattern's directory part in front; "." and ".." only for a pattern whose
// last part begins with a dot), and a pattern that matches nothing, or holds no
// wildcard, is written as it stands. Words are separated by blanks and tabs; a
// double-quoted stretch keeps its blanks and loses its quotes. Exit code 0.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
constexpr const char* kDirectoryMarks = "\\/:";
#else
#include "ntlayer/win32.h"
constexpr const char* kDirectoryMarks = "/";
#endif

namespace {

std::vector<std::string> command_words(const char* line) {
  std::vector<std::string> words;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return words;
    std::string word;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"') {
        quoted = !quoted;
      } else {
        word += *p;
      }
    }
    words.push_back(word);
  }
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool before(const std::string& a, const std::string& b) {
  auto fold_less = [](char x, char y) { return folded(x) < folded(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), fold_less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), fold_less)) return false;
  return a < b;
}

std::vector<std::string> matches(const std::string& pattern) {
  size_t cut = pattern.find_last_of(kDirectoryMarks);
  std::string prefix = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  std::string last = pattern.substr(prefix.size());
  std::vector<std::string> names;
  if (last.find_first_of("*?") == std::string::npos) return names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  const bool dot_names = last[0] == '.';
  do {
    std::string name = entry.cFileName;
    if ((name == "." || name == "..") && !dot_names) continue;
    names.push_back(prefix + name);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end(), before);
  return names;
}

}  // namespace

int main() {
  std::vector<std::string> words = command_words(GetCommandLineA());
  for (size_t i = 1; i < words.size(); ++i) {
    std::vector<std::string> names = matches(words[i]);
    if (names.empty()) names.push_back(words[i]);
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
  }
  return 0;
}
