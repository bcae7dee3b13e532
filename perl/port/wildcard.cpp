// expand_wildcard: one word with * or ? becomes the names of the directory
// entries it matches, in the order the system lists them.
#include <cstring>

#include "interp_services.h"
#include "nt_platform.h"
#include "volume.h"
#include "word_list.h"

namespace {

constexpr size_t kPatternSize = 512;

// Length of the directory prefix: up to and including the nearest \ / or :
// before the first wildcard character.
size_t prefix_length(const char* pattern) {
  size_t first = std::strcspn(pattern, "*?");
  for (size_t i = first; i-- > 0;) {
    char c = pattern[i];
    if (c == '\\' || c == '/' || c == ':') return i + 1;
  }
  return 0;
}

// Whether the names of the volume that the prefix points at keep their case.
bool names_keep_case(const char* prefix) {
  char root[kPatternSize];
  if (prefix[0] && prefix[1] == ':') {
    root[0] = prefix[0];
    std::memcpy(root + 1, ":\\", 3);
  } else if (!current_drive_root(root, sizeof root)) {
    return false;
  }
  return volume_keeps_case(root);
}

arg_word* word_for_entry(const char* prefix, size_t prefix_len, const char* name, bool keep_case) {
  size_t name_len = std::strlen(name);
  auto* text = static_cast<char*>(interp().allocate(prefix_len + name_len + 1));
  std::memcpy(text, prefix, prefix_len);
  std::memcpy(text + prefix_len, name, name_len + 1);
  if (!keep_case) lower_ascii(text);
  return new_arg_word(text, static_cast<int32_t>(prefix_len + name_len), ARG_WORD_OWNS_TEXT);
}

}  // namespace

void expand_wildcard(arg_word* word) {
  // A word too long for the pattern buffer is longer than any path the system
  // searches; it stays as typed.
  if (word->length < 0 || static_cast<size_t>(word->length) >= kPatternSize) return;
  char pattern[kPatternSize];
  char prefix[kPatternSize];
  std::memcpy(pattern, word->text, static_cast<size_t>(word->length));
  pattern[word->length] = '\0';
  size_t prefix_len = prefix_length(pattern);
  std::memcpy(prefix, pattern, prefix_len);
  prefix[prefix_len] = '\0';
  bool keep_case = names_keep_case(prefix);

  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  arg_word* first = nullptr;
  arg_word* last = nullptr;
  do {
    chain_arg_word(&first, &last, word_for_entry(prefix, prefix_len, entry.cFileName, keep_case));
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  replace_arg_word(word, first, last);
}
