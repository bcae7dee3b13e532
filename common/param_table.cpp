/*
 * Treats slots as bounded C strings: reads stop at the slot's end, and writes keep room for the
 * terminator.
 */
#include "common/param_table.h"

#include <cstring>

std::string_view slot_text(const ParamSlot& slot) {
  return {slot.data(), strnlen(slot.data(), slot.size())};
}

bool set_slot(ParamSlot& slot, std::string_view text) {
  // 255 characters fit with their NUL; 256 are refused.
  if (text.size() >= slot.size()) return false;
  std::memcpy(slot.data(), text.data(), text.size());
  slot[text.size()] = '\0';
  return true;
}

void dash_blank_slots(ParamTable& params) {
  for (ParamSlot& slot : params) {
    if (slot[0] == '\0' || slot[0] == ' ') set_slot(slot, "-");
  }
}
