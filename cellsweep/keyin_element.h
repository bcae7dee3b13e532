// The MicroStation input element that carries one key-in, built in place in the
// external-program library's element buffer. All fields little-endian.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sweep_limits.h"

inline constexpr int16_t KEYIN_ELEMENT_TYPE = 1000;

struct KeyinElement {
  int16_t words;               // 16-bit words after this field: (length + 1) / 2 + 2
  int16_t type;                // KEYIN_ELEMENT_TYPE
  int16_t length;              // bytes of text, without the terminating zero
  char text[KEYIN_TEXT_SIZE];  // the key-in and a zero byte
};

static_assert(std::endian::native == std::endian::little, "elements are little-endian");
static_assert(offsetof(KeyinElement, words) == 0 && offsetof(KeyinElement, type) == 2 &&
              offsetof(KeyinElement, length) == 4 && offsetof(KeyinElement, text) == 6);

// Sets type, text, length and words for the key-in. False, with the element
// unchanged, when the text and its zero do not fit.
bool set_keyin(KeyinElement& element, std::string_view text);

// The bytes that MicroStation receives: words x 2 + 2 from the words field on.
std::size_t keyin_element_size(const KeyinElement& element);
