/*
 * Turns a PostScript job into pages of positioned glyphs. read_pages has a shell script run
 * Ghostscript and write tagged text to a file beside the job, and parse_pages scans that text for
 * page, span and char elements. A span's font and size apply to the characters after it until the
 * next span. Page::lines and Page::baselines then group the glyphs by exact y value, so entry i of
 * one belongs to entry i of the other.
 */
#include "spoolsend/tests/ps_readback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "spoolsend/tests/print_queue.h"
#include "spoolsend/tests/unix_run.h"
#include "testkit/files.h"

namespace spoolsend_test {
namespace {

// The value of attribute `name` in one element of Ghostscript's text output.
std::string attribute(std::string_view element, std::string_view name) {
  // The blank before the name and the quote after it keep a short name such as "c" from matching
  // the tail of a longer one.
  std::string key = " " + std::string(name) + "=\"";
  size_t at = element.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  size_t end = element.find('"', at);
  return std::string(element.substr(at, end - at));
}

// A character attribute: one byte, an entity, or a numeric reference. Blanks
// arrive as U+00A0; a glyph with no Unicode value as U+0000.
char decode_char(const std::string& value) {
  static const std::map<std::string, char> named = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  if (value.size() == 1) return value[0];
  if (auto it = named.find(value); it != named.end()) return it->second;
  if (value.rfind("&#x", 0) == 0) {
    // strtol stops at the semicolon, so "&#x41;" gives 0x41, which is 'A'. Codes from 0x7F up,
    // other than the no-break space, fall through to '?', as do multi-byte values.
    long code = std::strtol(value.c_str() + 3, nullptr, 16);
    if (code == 0xA0 || code == ' ') return ' ';
    if (code > 0 && code < 0x7F) return static_cast<char>(code);
  }
  return '?';
}

std::vector<Page> parse_pages(const std::string& text) {
  std::vector<Page> pages;
  std::string font;
  double size = 0;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    std::string_view element(text.data() + at, end - at + 1);
    if (element.rfind("<page", 0) == 0) {
      pages.emplace_back();
    } else if (element.rfind("<span ", 0) == 0) {
      font = attribute(element, "font");
      size = std::atof(attribute(element, "size").c_str());
    } else if (element.rfind("<char ", 0) == 0 && !pages.empty()) {
      // The first two numbers of the box are kept as the glyph's left edge and baseline. If the
      // attribute is missing, sscanf converts nothing and both stay 0.
      std::string box = attribute(element, "bbox");
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      std::sscanf(box.c_str(), "%d %d %d %d", &x0, &y0, &x1, &y1);
      pages.back().glyphs.push_back({x0, y0, decode_char(attribute(element, "c")), font, size});
    }
    at = end + 1;
  }
  return pages;
}

}  // namespace

std::vector<std::string> Page::lines() const {
  // The map orders lines by y, smallest first, while push_back keeps drawing order within a line.
  // Overprinted text is therefore appended: "abcdef" with "XY" drawn over its start reads
  // "abcdefXY".
  std::map<int, std::string> by_baseline;
  for (const Glyph& g : glyphs) by_baseline[g.y].push_back(g.c);
  std::vector<std::string> out;
  for (auto& [y, line] : by_baseline) out.push_back(line);
  return out;
}

std::vector<int> Page::baselines() const {
  std::vector<int> ys;
  for (const Glyph& g : glyphs) ys.push_back(g.y);
  // std::unique drops only adjacent duplicates, so the values must be sorted first.
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

int count_page_comments(std::string_view postscript) {
  int pages = 0;
  for (size_t at = 0; (at = postscript.find("%%Page:", at)) != std::string_view::npos; ++at) {
    // Counts the comment only at the start of a line, so the same text in the middle of a line is
    // ignored. "%%Pages:" does not match because of the colon.
    if (at == 0 || postscript[at - 1] == '\n' || postscript[at - 1] == '\r') ++pages;
  }
  return pages;
}

std::vector<Page> read_pages(const std::string& postscript_file) {
  std::string out = postscript_file + ".glyphs";
  std::string failed = out + ".failed";
  // Results of an earlier read of the same job must go first, or an old failure file would be
  // taken for this run's.
  testkit::remove_tree(out);
  testkit::remove_tree(failed);
  std::string command = "\"" + test_script("ps_to_text.sh") + "\" \"" + unix_path(postscript_file) +
                        "\" \"" + unix_path(out) + "\"";
  if (!run_unix(command, out + ".done")) return {};
  if (testkit::file_exists(failed)) {
    ADD_FAILURE() << "Ghostscript failed on " << postscript_file << ":\n"
                  << testkit::read_file(failed);
    return {};
  }
  return parse_pages(testkit::read_file(out));
}

}  // namespace spoolsend_test
