#include "spoolsend/print_text.h"

#include <algorithm>
#include <climits>

namespace {

constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

// The next line's y. Lines below the page are never drawn, so y stops growing
// at the largest value instead of overflowing on a very long file.
int line_below(int y, int line_height) {
  if (line_height <= 0) return y;
  return y > INT_MAX - line_height ? INT_MAX : y + line_height;
}

}  // namespace

int draw_segment(HDC context, const unsigned char* bytes, int y, std::size_t start,
                 std::size_t count) {
  // Text beyond the right edge is cut off, so a longer run loses nothing visible.
  int length = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
  return TextOutA(context, 0, y, reinterpret_cast<const char*>(bytes + start), length) ? 1 : 0;
}

int start_page(HDC context) { return StartPage(context) > 0 ? 1 : 0; }

int end_page(HDC context) { return EndPage(context) > 0 ? 1 : 0; }

int next_page(HDC context) { return end_page(context) && start_page(context) ? 1 : 0; }

int print_text(HDC context, const unsigned char* bytes, std::size_t count, int line_height) {
  if (!start_page(context)) return 0;
  int y = 0;
  std::size_t start = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    switch (bytes[i]) {
      case kFormFeed:
        if (!draw_segment(context, bytes, y, start, run) || !next_page(context)) return 0;
        y = 0;
        break;
      case kLineFeed:
        if (!draw_segment(context, bytes, y, start, run)) return 0;
        y = line_below(y, line_height);
        break;
      case kCarriageReturn:
        // y stays: the next text is drawn over the same line from x 0.
        if (!draw_segment(context, bytes, y, start, run)) return 0;
        break;
      default:
        ++run;  // tabs and other control bytes are drawn as they are
        continue;
    }
    start = i + 1;
    run = 0;
  }
  if (!draw_segment(context, bytes, y, start, run)) return 0;
  return end_page(context);
}
