/*
 * Fills a key-in element in place and derives its size in bytes from its word count.
 */
#include "keyin_element.h"

#include <cstring>

bool set_keyin(KeyinElement& element, std::string_view text) {
  if (text.size() >= sizeof element.text) return false;
  const auto length = static_cast<int16_t>(text.size());
  element.type = KEYIN_ELEMENT_TYPE;
  std::memcpy(element.text, text.data(), text.size());
  element.text[text.size()] = '\0';
  element.length = length;
  // An odd length rounds up: 5 characters give 5 words, so keyin_element_size returns 12.
  element.words = static_cast<int16_t>((length + 1) / 2 + 2);
  return true;
}

std::size_t keyin_element_size(const KeyinElement& element) {
  return static_cast<std::size_t>(element.words) * 2 + 2;
}
