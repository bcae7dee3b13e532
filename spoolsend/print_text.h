// Laying one file's text out on the pages of a printer drawing context: line by
// line at x 0 from the top, a new page at each form feed, no margins, no
// wrapping and no tab expansion.
#pragma once
#include <windows.h>

#include <cstddef>

// Draws the file's bytes; 1, or 0 on any failure (the last error tells which).
int print_text(HDC context, const unsigned char* bytes, std::size_t count, int line_height);
// Draws bytes start to start + count - 1 at x 0 and the given y; 1, or 0.
int draw_segment(HDC context, const unsigned char* bytes, int y, std::size_t start,
                 std::size_t count);
int start_page(HDC context);  // 1, or 0 when StartPage fails
int end_page(HDC context);    // 1, or 0 when EndPage fails
int next_page(HDC context);   // end_page, then start_page; 1 when both succeed
