// How the command interpreter reads a command: variables, words, pipes,
// command separators and redirections.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// %NAME% becomes the variable's value; an unset one stays as written. In a
// batch file (`batch_args` given, %0 first) %0 to %9 are its arguments, %* all
// but %0, %% one percent sign, and an unset variable becomes nothing.
std::string expand_variables(std::string_view text, const std::vector<std::string>* batch_args = nullptr);

struct Word {
  std::string raw;   // as written, quotes and all
  std::string text;  // without its double quotes
};

// <file, >file, >>file, 2>file, 2>&1 and the like.
struct Redirection {
  int fd;
  bool input;
  bool append;
  int duplicate_of;    // -1 unless the form is N>&M
  std::string target;  // the file, without quotes
};

// One command of a pipeline.
struct Stage {
  std::vector<Word> words;
  std::vector<Redirection> redirections;
};

enum class Connector { none, always, if_success, if_failure };  // end, &, &&, ||

struct Step {
  std::vector<Stage> pipeline;  // stages joined by |
  Connector then = Connector::none;
};

// The steps of a command text; false (with a message) for a syntax error.
bool parse_command(std::string_view text, std::vector<Step>* steps, std::string* error);

// The command that "/c" is followed by on a command line, after the
// interpreter's rule for a leading quote: it is kept when the text holds
// exactly two quotes around a name with a blank that `is_program` accepts,
// with none of &<>()@^| between them; otherwise the first character and the
// last quote are taken away.
template <typename IsProgram>
std::string command_after_switch(std::string text, IsProgram is_program) {
  if (text.empty() || text[0] != '"') return text;
  size_t second = text.find('"', 1);
  bool two_quotes = second != std::string::npos && text.find('"', second + 1) == std::string::npos;
  if (two_quotes) {
    std::string inside = text.substr(1, second - 1);
    if (inside.find_first_of("&<>()@^|") == std::string::npos && inside.find_first_of(" \t") != std::string::npos &&
        is_program(inside))
      return text;
  }
  size_t last = text.rfind('"');
  if (last > 0) text.erase(last, 1);
  return text.substr(1);
}

}  // namespace cmd
