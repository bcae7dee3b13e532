/*
 * Clears the whole table, then fills it slot by slot until the first read that fails.
 */
#include "grafront/gpr_lines.h"

#include <cstring>

void read_gpr_lines(std::FILE* file, GprTable& lines) {
  // A short file must not keep another file's lines.
  for (ParamSlot& slot : lines) slot.fill('\0');
  for (ParamSlot& slot : lines) {
    if (!std::fgets(slot.data(), static_cast<int>(slot.size()), file)) {
      // After a read error the slot's content is indeterminate, so it is emptied again.
      slot[0] = '\0';
      break;
    }
    std::size_t length = std::strlen(slot.data());
    // The line feed goes first, which exposes a carriage return before it.
    if (length > 0 && slot[length - 1] == '\n') slot[--length] = '\0';
    if (length > 0 && slot[length - 1] == '\r') slot[--length] = '\0';
  }
}
