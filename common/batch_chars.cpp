/*
 * Screens values for batch lines by character; the word check adds the separators to the value
 * check.
 */
#include "common/batch_chars.h"

bool batch_value_allowed(std::string_view value) {
  for (char ch : value) {
    // As a signed char, a byte from 0x80 up would be negative and be refused as a control
    // character.
    auto c = static_cast<unsigned char>(ch);
    if (c < ' ') return false;
    switch (c) {
      case '"': case '&': case '|': case '<': case '>': case '^': case '%':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool batch_word_allowed(std::string_view value) {
  return batch_value_allowed(value) && value.find_first_of(" ,;=") == std::string_view::npos;
}
