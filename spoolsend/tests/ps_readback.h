// What a laid-out job put on paper: the PostScript's pages and, read back by
// Ghostscript, each page's glyphs with their positions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace spoolsend_test {

struct Glyph {
  int x = 0;  // left edge, in points from the page's left
  int y = 0;  // baseline, in points from the page's top
  char c = 0;  // the character; ' ' for a blank, '?' for a glyph without one
  std::string font;  // as Ghostscript names it
  double size = 0;   // the font's size in points
};

struct Page {
  std::vector<Glyph> glyphs;  // in drawing order
  // The page's lines from the top, each the text of its glyphs in drawing order.
  std::vector<std::string> lines() const;
  // The baselines of the lines from the top.
  std::vector<int> baselines() const;
};

// The number of pages by the PostScript's page comments ("%%Page:").
int count_page_comments(std::string_view postscript);

// Runs Ghostscript on the PostScript file (a Win32 path) and returns its pages;
// fails the test when Ghostscript does not finish or fails.
std::vector<Page> read_pages(const std::string& postscript_file);

}  // namespace spoolsend_test
