// The bytes that MicroStation must receive for one key-in, built by hand from
// the element's layout: words, type 1000 and length as little-endian 16-bit
// values, then the text, whose zero byte is sent only inside an odd text's last
// word.
#pragma once
#include <string>
#include <string_view>

namespace sweep_test {

inline std::string expected_keyin_element(std::string_view text) {
  auto le16 = [](int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  };
  int length = static_cast<int>(text.size());
  std::string out = le16((length + 1) / 2 + 2) + le16(1000) + le16(length);
  out.append(text);
  if (length % 2) out.push_back('\0');
  return out;
}

}  // namespace sweep_test
