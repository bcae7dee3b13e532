/*
 * Splits command lines into views of the caller's text, which must outlive the results.
 */
#include "common/command_words.h"

std::string_view command_tail(std::string_view line) {
  std::size_t end;
  if (!line.empty() && line.front() == '"') {
    end = line.find('"', 1);
    // Without a closing quote the whole line counts as the name and the tail is empty.
    end = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(" \t");
    if (end == std::string_view::npos) end = line.size();
  }
  std::string_view tail = line.substr(end);
  // For "a.exe" followed by two blanks and x, the tail is one blank and x.
  if (!tail.empty() && (tail.front() == ' ' || tail.front() == '\t')) tail.remove_prefix(1);
  return tail;
}

std::string_view first_word(std::string_view text, std::string_view separators) {
  std::size_t start = text.find_first_not_of(separators);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_first_of(separators, start);
  if (end == std::string_view::npos) end = text.size();
  return text.substr(start, end - start);
}
