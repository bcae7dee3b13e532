#include "switches.h"

#include <cstring>

namespace {

// The characters a switch takes after it from the same word.
size_t span_of(const char* s, const char* accepted) { return std::strspn(s, accepted); }

}  // namespace

StartupPlan plan_startup(int argc, char** argv) {
  StartupPlan plan;
  int i = 1;
  while (i < argc) {
    const char* word = argv[i];
    if (word[0] != '-' || word[1] == '\0') break;  // "-" alone: the script is standard input
    ++i;
    if (std::strcmp(word, "--") == 0) break;
    const char* s = word + 1;
    // A switch's argument: the rest of its word, else the next word.
    auto argument = [&]() -> const char* {
      const char* rest = s;
      s = "";
      return *rest ? rest : i < argc ? argv[i++] : nullptr;
    };
    while (*s) {
      char c = *s++;
      switch (c) {
        case 'e':
        case 'E':
        case 'I': {
          const char* text = argument();
          if (!text) {
            plan.error = c == 'I' ? "No directory specified for -I" : "No code specified for -e.\n";
            return plan;
          }
          (c == 'I' ? plan.include_dirs : plan.e_lines).emplace_back(text);
          break;
        }
        case 'S': plan.search_path = true; break;
        case 'v': plan.show_version = true; return plan;
        case '0': {
          size_t n = (*s == 'x' || *s == 'X') ? 1 + span_of(s + 1, "0123456789abcdefABCDEF") : span_of(s, "01234567");
          plan.core_switches.push_back(std::string("-0") + std::string(s, n));
          s += n;
          break;
        }
        case 'l': {
          size_t n = span_of(s, "01234567");
          plan.core_switches.push_back(std::string("-l") + std::string(s, n));
          s += n;
          break;
        }
        case 'C': {
          size_t n = span_of(s, "0123456789IOEioeSDAaL");
          plan.core_switches.push_back(std::string("-C") + std::string(s, n));
          s += n;
          break;
        }
        case 'a': case 'c': case 'f': case 'h': case 'n': case 'p': case 's':
        case 't': case 'T': case 'u': case 'U': case 'w': case 'W': case 'X':
          plan.core_switches.push_back(std::string("-") + c);
          break;
        default:
          // Switches that take the rest of the word (-d -D -F -i -m -M -x -V),
          // and unknown ones, which the core reports.
          plan.core_switches.push_back(std::string("-") + c + s);
          s = "";
          break;
      }
    }
  }
  if (plan.e_lines.empty() && i < argc) {
    plan.has_script = true;
    plan.script = argv[i++];
  }
  for (; i < argc; ++i) plan.script_args.emplace_back(argv[i]);
  return plan;
}
