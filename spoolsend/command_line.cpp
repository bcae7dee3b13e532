/*
 * Splits the command tail into views, maps the flag to a mode and gathers the names that exist.
 * The fields point into the caller's text, which must outlive them, while the table holds its own
 * copies. The rest field is what collect_file_names expects to walk.
 */
#include "spoolsend/command_line.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// White space as the C library's scan functions see it in the "C" locale.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t skip_blanks(std::string_view s, std::size_t at) {
  while (at < s.size() && is_blank(s[at])) ++at;
  return at;
}

std::size_t word_end(std::string_view s, std::size_t at) {
  while (at < s.size() && !is_blank(s[at])) ++at;
  return at;
}

}  // namespace

bool is_help_switch(std::string_view tail) {
  return tail == "/h" || tail == "-h" || tail == "/?" || tail == "-?";
}

// For "-a lpt1  a.txt b.txt" the fields are "-a", "lpt1" and "a.txt b.txt". Line ends before a
// field are skipped as blanks; only the rest stops at one.
int scan_command_tail(std::string_view tail, CommandFields& fields) {
  fields = {};
  std::size_t at = skip_blanks(tail, 0);
  std::size_t end = word_end(tail, at);
  if (end == at) return 0;
  fields.flag = tail.substr(at, end - at);

  at = skip_blanks(tail, end);
  end = word_end(tail, at);
  if (end == at) return 1;
  fields.queue = tail.substr(at, end - at);

  at = skip_blanks(tail, end);
  // Without a line end find gives npos, which min cuts to the tail's size.
  end = std::min(tail.find('\n', at), tail.size());
  if (end == at) return 2;
  fields.rest = tail.substr(at, end - at);
  return 3;
}

int mode_from_flag(std::string_view flag) {
  if (flag == "-a") return MODE_RAW;
  if (flag == "-p") return MODE_POSTSCRIPT;
  if (flag == "-f") return MODE_FONT_SELECT;
  if (flag == "-d") return MODE_QUEUE_DEFAULT;
  return 0;
}

FileListResult collect_file_names(std::string_view rest, FileNameTable& table,
                                  bool (*exists)(const char* name)) {
  std::string word;
  std::size_t at = skip_blanks(rest, 0);
  while (at < rest.size()) {
    std::size_t end = word_end(rest, at);
    word.assign(rest.substr(at, end - at));
    at = skip_blanks(rest, end);
    // Existence is tested before length, so an overlong word that names nothing is skipped, not
    // refused.
    if (!exists(word.c_str())) continue;
    if (word.size() >= kFileNameSize) return FileListResult::name_too_long;
    if (table.count >= kMaxFiles) return FileListResult::too_many_files;
    auto& entry = table.names[static_cast<std::size_t>(table.count++)];
    // The extra byte is the terminating null, hence the >= in the length check.
    std::memcpy(entry.data(), word.c_str(), word.size() + 1);
  }
  return FileListResult::ok;
}
