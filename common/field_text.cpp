#include "common/field_text.h"

#include <cstdio>

#include "common/messages.h"

bool take_field_text(HWND dialog, int control, std::span<char> out, const char* field_name) {
  const int length = GetWindowTextLengthA(GetDlgItem(dialog, control));
  if (length >= 0 && static_cast<std::size_t>(length) < out.size()) {
    GetDlgItemTextA(dialog, control, out.data(), static_cast<int>(out.size()));
    return true;
  }
  char text[MESSAGE_SIZE];
  std::snprintf(text, sizeof text,
                "The %s is longer than %u characters.  Please enter it again.", field_name,
                static_cast<unsigned>(out.size() - 1));
  static MessageBuffers boxes;
  show_text(boxes, text, MSG_DATA_ENTRY_CAPTION, BOX_FAILURE);
  return false;
}
