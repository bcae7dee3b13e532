/*
 * Loads strings from the program's own resources and passes MessageBoxA's answer back.
 */
#include "common/messages.h"

void load_message(unsigned id, std::array<char, MESSAGE_SIZE>& out) {
  out[0] = '\0';
  if (LoadStringA(GetModuleHandleA(nullptr), id, out.data(), static_cast<int>(out.size())) <= 0) {
    out[0] = '\0';
  }
}

int show_message(MessageBuffers& boxes, unsigned text_id, unsigned caption_id, UINT style) {
  load_message(text_id, boxes.text);
  load_message(caption_id, boxes.caption);
  return MessageBoxA(nullptr, boxes.text.data(), boxes.caption.data(), style);
}

int show_text(MessageBuffers& boxes, const char* text, unsigned caption_id, UINT style) {
  // Overwrites boxes.caption before the box is shown, so text must not lie there; boxes.text stays
  // as it was.
  load_message(caption_id, boxes.caption);
  return MessageBoxA(nullptr, text, boxes.caption.data(), style);
}
