/*
 * Each scan is one pass that keeps nothing between calls; a quote left open runs to the end, so a
 * later < or > goes unseen.
 */
#include "command_text.h"

bool needs_shell(const char* command) {
  char quote = 0;
  for (const char* p = command; *p; ++p) {
    if (quote) {
      if (*p == quote) quote = 0;
    } else if (*p == '\'' || *p == '"') {
      quote = *p;
    } else if (*p == '<' || *p == '>') {
      return true;
    }
  }
  return false;
}

bool is_command_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_blank_command(const char* command) {
  for (const char* p = command; *p; ++p) {
    if (!is_command_space(*p)) return false;
  }
  // Empty text skips the loop and counts as blank.
  return true;
}
