// Laid-out text ("-d"): each file is one document on the queue's drawing
// context, drawn line by line in the queue's default font from the top of the
// page, read back from the PostScript with Ghostscript.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "spoolsend/tests/ps_readback.h"
#include "spoolsend/tests/queue_test.h"
#include "testkit/files.h"
#include "testkit/paths.h"

namespace {

using spoolsend_test::Page;
using Lines = std::vector<std::string>;

// The line height that spoolsend must use, in points: the default font's
// character height plus its external leading on the queue's own context.
double line_height_points(const std::string& queue) {
  HDC dc = CreateDCA("WINSPOOL", queue.c_str(), nullptr, nullptr);
  if (!dc) return 0;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  double points = (tm.tmHeight + tm.tmExternalLeading) * 72.0 / GetDeviceCaps(dc, LOGPIXELSY);
  DeleteDC(dc);
  return points;
}

class SpoolsendLaidOut : public spoolsend_test::QueueTest {
 protected:
  // Prints the file's bytes with "-d" and returns the pages of its one job;
  // the PostScript's page comments must count as many pages as Ghostscript read.
  std::vector<Page> print(const std::string& bytes) {
    write("text.txt", bytes);
    run_quietly("-d QUEUE text.txt");
    auto jobs = queue_->job_files();
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() != 1) return {};
    auto pages = spoolsend_test::read_pages(jobs[0]);
    EXPECT_EQ(spoolsend_test::count_page_comments(testkit::read_file(jobs[0])),
              static_cast<int>(pages.size()));
    return pages;
  }

  // The baselines of the page's lines with the steps between them in lines.
  void expect_line_steps(const Page& page, const std::vector<int>& steps) {
    auto ys = page.baselines();
    ASSERT_EQ(ys.size(), steps.size() + 1);
    double height = line_height_points(queue_->name());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_NEAR(ys[i + 1] - ys[i], steps[i] * height, 1.0) << "after line " << i;
    }
  }
};

TEST_F(SpoolsendLaidOut, CrLfLinesArePrintedOnceEachOneLineApart) {
  auto pages = print("first line\r\nsecond line\r\nthird\r\n");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (Lines{"first line", "second line", "third"}));
  expect_line_steps(pages[0], {1, 1});
  // Text starts at the left edge of the printable area.
  EXPECT_EQ(pages[0].glyphs.front().x, pages[0].glyphs[10].x) << "both lines start at x 0";
}

TEST_F(SpoolsendLaidOut, LineFeedsAloneMoveDownAndEmptyLinesKeepTheirPlace) {
  auto pages = print("one\ntwo\n\nfour");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (Lines{"one", "two", "four"}));
  expect_line_steps(pages[0], {1, 2});  // the empty line takes one line's height
}

TEST_F(SpoolsendLaidOut, ALoneCarriageReturnOverprintsFromTheStartOfTheLine) {
  auto pages = print("abcdef\rXY\r\nnext");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (Lines{"abcdefXY", "next"}));
  const auto& g = pages[0].glyphs;
  ASSERT_GE(g.size(), 8u);
  EXPECT_EQ(g[6].c, 'X');
  EXPECT_EQ(g[6].x, g[0].x) << "X is drawn over a";
  EXPECT_EQ(g[7].x, g[1].x) << "Y is drawn over b";
  EXPECT_EQ(g[6].y, g[0].y);
}

TEST_F(SpoolsendLaidOut, ALastLineWithoutALineEndIsPrinted) {
  auto pages = print("first\r\nlast without end");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (Lines{"first", "last without end"}));
}

TEST_F(SpoolsendLaidOut, AFormFeedStartsANewPageAtTheTop) {
  auto pages = print("page one\r\nmore\fpage two");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines(), (Lines{"page one", "more"}));
  EXPECT_EQ(pages[1].lines(), (Lines{"page two"}));
  EXPECT_EQ(pages[1].baselines().front(), pages[0].baselines().front());
}

TEST_F(SpoolsendLaidOut, AFileEndingInAFormFeedHasAnEmptyLastPage) {
  auto pages = print("only page\f");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines(), (Lines{"only page"}));
  EXPECT_TRUE(pages[1].glyphs.empty());
}

TEST_F(SpoolsendLaidOut, AnEmptyFileIsOneEmptyPage) {
  auto pages = print("");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].glyphs.empty());
}

TEST_F(SpoolsendLaidOut, TabsAndControlBytesAreDrawnNotExpanded) {
  auto pages = print(std::string("a\tb\x01" "c\x7f" "d\x1b" "e", 9));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].lines().size(), 1u);
  // Each control byte is one glyph of its own, in one cell of the fixed-pitch font.
  EXPECT_EQ(pages[0].lines()[0], "a?b?c?d?e");
  const auto& g = pages[0].glyphs;
  ASSERT_EQ(g.size(), 9u);
  for (size_t i = 1; i < g.size(); ++i) {
    EXPECT_NEAR(g[i].x - g[i - 1].x, g[1].x - g[0].x, 1) << "glyph " << i;
  }
}

// Only a form feed starts a page: a long file is drawn on one page, its later
// lines below the page's bottom edge, where the device cuts them off.
TEST_F(SpoolsendLaidOut, ALongFileWithoutFormFeedsStaysOnOnePage) {
  std::string text;
  Lines expected;
  for (int i = 1; i <= 200; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
    expected.push_back("line " + std::to_string(i));
  }
  auto pages = print(text);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), expected);
  EXPECT_GT(pages[0].baselines().back(), 1000) << "the last lines lie below an A4 or letter page";
}

TEST_F(SpoolsendLaidOut, EachFileIsADocumentOfItsOwnNamedAfterIt) {
  write("a.txt", "text of a\r\n");
  write("b.txt", "text of b\fsecond page of b");
  run_quietly("-d QUEUE a.txt b.txt");
  auto jobs = queue_->job_files();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(testkit::read_file(jobs[0]).find("\n%%Title: a.txt"), std::string::npos);
  EXPECT_NE(testkit::read_file(jobs[1]).find("\n%%Title: b.txt"), std::string::npos);
  auto a = spoolsend_test::read_pages(jobs[0]);
  auto b = spoolsend_test::read_pages(jobs[1]);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(a[0].lines(), (Lines{"text of a"}));
  EXPECT_EQ(b[1].lines(), (Lines{"second page of b"}));
}

}  // namespace
