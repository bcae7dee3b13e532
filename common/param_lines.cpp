#include "common/param_lines.h"

namespace {

// One line into the slot; false at the end of the file with nothing read.
bool read_line(std::FILE* file, ParamSlot& slot) {
  int c = std::getc(file);
  if (c == EOF) return false;
  std::size_t n = 0;
  while (c != EOF && c != '\n') {
    slot[n++] = static_cast<char>(c);
    if (n == slot.size() - 1) {
      // The slot is full: a line end right here belongs to this line, anything
      // else starts the next one.
      int next = std::getc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
    c = std::getc(file);
  }
  slot[n] = '\0';
  return true;
}

}  // namespace

int read_param_lines(std::FILE* file, ParamTable& params) {
  int filled = 0;
  ParamSlot line{};
  while (filled < PARAM_COUNT && read_line(file, line)) {
    params[filled++] = line;
  }
  return filled;
}

bool write_param_lines(std::FILE* file, const ParamTable& params) {
  for (const ParamSlot& slot : params) {
    std::string_view text = slot_text(slot);
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return false;
    if (std::fputc('\n', file) == EOF) return false;
  }
  return true;
}
