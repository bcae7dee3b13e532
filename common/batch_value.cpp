#include "common/batch_value.h"

#include <cstdio>
#include <string>

#include "common/batch_chars.h"
#include "common/console_text.h"
#include "common/messages.h"

int check_batch_value(const char* value, BatchValueUse use) {
  const bool characters_allowed = batch_value_allowed(value);
  const bool word_allowed = use == BATCH_SET_VALUE || batch_word_allowed(value);
  const bool console_allowed = console_text(value).has_value();
  if (characters_allowed && word_allowed && console_allowed) return 1;
  // Control characters are shown as '?' so that the box stays on one line.
  std::string shown(value);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  }
  char text[1024];
  if (!characters_allowed) {
    std::snprintf(text, sizeof text,
                  "'%s' cannot be passed in a batch file: it holds a double quote, one of the "
                  "characters & | < > ^ %% or a control character.",
                  shown.c_str());
  } else if (!word_allowed) {
    std::snprintf(text, sizeof text,
                  "'%s' cannot be passed in a batch file as one word: it holds a blank, a "
                  "comma, a semicolon or an equals sign.",
                  shown.c_str());
  } else {
    std::snprintf(text, sizeof text,
                  "'%s' cannot be passed in a batch file: it holds a character that the "
                  "console's code page cannot carry.",
                  shown.c_str());
  }
  static MessageBuffers boxes;
  show_text(boxes, text, MSG_BATCH_CAPTION, BOX_FAILURE);
  return 0;
}
