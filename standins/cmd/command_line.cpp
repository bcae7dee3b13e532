/*
 * Turns command text into steps, pipelines, words and redirections. Callers run expand_variables
 * first, so separators and quotes inside a variable's value are read by parse_command as if typed.
 * parse_command moves a single index over the text, which read_word and skip_blanks advance
 * through a pointer. The result owns copies of its strings and does not refer to the text.
 */
#include "command_line.h"

#include <cstdlib>

namespace cmd {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_word(char c) { return is_blank(c) || c == '|' || c == '&' || c == '<' || c == '>'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Inside double quotes, blanks and operators are ordinary characters: a"b c"d is one word with the
// text "ab cd". An unclosed quote takes in the rest. At an operator or the end of the text the
// word is empty and the index stays put.
Word read_word(std::string_view text, size_t* i) {
  Word word;
  bool quoted = false;
  for (; *i < text.size() && (quoted || !ends_word(text[*i])); ++*i) {
    char c = text[*i];
    word.raw += c;
    if (c == '"') {
      quoted = !quoted;
    } else {
      word.text += c;
    }
  }
  return word;
}

void skip_blanks(std::string_view text, size_t* i) {
  while (*i < text.size() && is_blank(text[*i])) ++*i;
}

}  // namespace

std::string expand_variables(std::string_view text, const std::vector<std::string>* batch_args) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char next = text[i + 1];
    if (batch_args && is_digit(next)) {
      size_t n = static_cast<size_t>(next - '0');
      // An argument that was not given becomes nothing.
      if (n < batch_args->size()) out += (*batch_args)[n];
      ++i;
      continue;
    }
    if (batch_args && next == '*') {
      for (size_t n = 1; n < batch_args->size(); ++n) out += (n > 1 ? " " : "") + (*batch_args)[n];
      ++i;
      continue;
    }
    if (batch_args && next == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Without a closing sign, or with two signs together, only this one is copied and the scan
    // goes on behind it. Outside a batch file %% therefore stays %%.
    size_t close = text.find('%', i + 1);
    if (close == std::string_view::npos || close == i + 1) {
      out += '%';
      continue;
    }
    std::string name(text.substr(i + 1, close - i - 1));
    if (const char* value = std::getenv(name.c_str())) {
      out += value;
    } else if (!batch_args) {
      out += text.substr(i, close - i + 1);
    }
    // Goes on behind the closing sign; the inserted value is not expanded again.
    i = close;
  }
  return out;
}

bool parse_command(std::string_view text, std::vector<Step>* steps, std::string* error) {
  // A current step with a current stage exists from the start, so the back() calls below are
  // valid.
  steps->assign(1, Step{});
  steps->back().pipeline.emplace_back();
  size_t i = 0;
  for (;;) {
    skip_blanks(text, &i);
    if (i >= text.size()) break;
    char c = text[i];
    Stage& stage = steps->back().pipeline.back();
    if (c == '|' || c == '&') {
      bool doubled = i + 1 < text.size() && text[i + 1] == c;
      i += doubled ? 2 : 1;
      // An operator needs something before it, so "| more" is an error; a redirection alone is
      // enough.
      if (stage.words.empty() && stage.redirections.empty()) {
        *error = "The syntax of the command is incorrect.";
        return false;
      }
      if (c == '|' && !doubled) {
        steps->back().pipeline.emplace_back();
      } else {
        // The connector is kept on the step just finished and decides whether the next one runs:
        // in "a && b", a carries if_success.
        steps->back().then = c == '|' ? Connector::if_failure : doubled ? Connector::if_success : Connector::always;
        steps->emplace_back();
        steps->back().pipeline.emplace_back();
      }
      continue;
    }
    // A digit names a descriptor only at the start of a word and directly before the sign. "echo
    // 2>f" redirects descriptor 2, while "echo a2>f" writes the word a2 to f. For "2>>log" the
    // result is fd 2, append set and target "log".
    bool numbered = is_digit(c) && i + 1 < text.size() && (text[i + 1] == '>' || text[i + 1] == '<');
    if (c == '<' || c == '>' || numbered) {
      Redirection r{};
      r.duplicate_of = -1;
      if (numbered) ++i;
      r.input = text[i] == '<';
      r.fd = numbered ? c - '0' : r.input ? 0 : 1;
      ++i;
      if (!r.input && i < text.size() && text[i] == '>') {
        r.append = true;
        ++i;
      }
      // "2>&1" gives fd 2 and duplicate_of 1, and leaves the target empty.
      if (i + 1 < text.size() && text[i] == '&' && is_digit(text[i + 1])) {
        r.duplicate_of = text[i + 1] - '0';
        i += 2;
      } else {
        skip_blanks(text, &i);
        r.target = read_word(text, &i).text;
        if (r.target.empty()) {
          *error = "The syntax of the command is incorrect.";
          return false;
        }
      }
      stage.redirections.push_back(r);
      continue;
    }
    stage.words.push_back(read_word(text, &i));
  }
  // A trailing & or && leaves an empty step, which is dropped; a trailing | leaves an empty stage,
  // which is an error. Empty text keeps its one empty step and succeeds.
  const Step& last = steps->back();
  if (last.pipeline.back().words.empty() && last.pipeline.back().redirections.empty() &&
      (last.pipeline.size() > 1 || steps->size() > 1)) {
    if (last.pipeline.size() > 1) {
      *error = "The syntax of the command is incorrect.";
      return false;
    }
    steps->pop_back();
  }
  return true;
}

}  // namespace cmd
