// "-f": the font dialog is shown once, before the first file, also when no
// file exists; Cancel prints in the device's default font; a chosen font is
// used for every file of the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "spoolsend/tests/font_dialog.h"
#include "spoolsend/tests/ps_readback.h"
#include "spoolsend/tests/queue_test.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;

class SpoolsendFontSelect : public spoolsend_test::QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    write("a.txt", "alpha text\r\n");
    write("b.txt", "beta text\r\n");
  }

  // Runs spoolsend with "-f", waits for its font dialog and answers it: picks
  // the face and size and presses OK, or presses Cancel when face is empty.
  void run_with_font(const std::string& files, const std::string& face, const std::string& size) {
    auto f = start("-f QUEUE " + files);
    HWND dialog = spoolsend_test::wait_font_dialog(f->pid());
    ASSERT_NE(dialog, nullptr) << "no font dialog";
    if (face.empty()) {
      ASSERT_TRUE(ui::click_item(dialog, IDCANCEL));
    } else {
      ASSERT_TRUE(spoolsend_test::pick_font(dialog, face, size));
      ASSERT_TRUE(ui::click_item(dialog, IDOK));
    }
    // A second dialog would keep spoolsend from ending.
    spoolsend_test::expect_quiet_exit(*f);
  }

  // The font of every glyph of the job, or "" when they differ.
  static std::string font_of(const std::string& job) {
    auto pages = spoolsend_test::read_pages(job);
    if (pages.empty() || pages[0].glyphs.empty()) return "(no glyphs)";
    std::string font = pages[0].glyphs[0].font;
    for (const auto& g : pages[0].glyphs) {
      if (g.font != font) return "";
    }
    return font;
  }
};

TEST_F(SpoolsendFontSelect, TheDialogIsShownAlsoWhenNoFileExists) {
  run_with_font("missing.txt", "", "");
  EXPECT_TRUE(queue_->job_files().empty());
}

TEST_F(SpoolsendFontSelect, CancelPrintsInTheDevicesDefaultFont) {
  run_quietly("-d QUEUE a.txt");
  run_with_font("a.txt", "", "");

  auto jobs = queue_->job_files();
  ASSERT_EQ(jobs.size(), 2u);
  std::string default_font = font_of(jobs[0]);
  EXPECT_FALSE(default_font.empty());
  EXPECT_EQ(font_of(jobs[1]), default_font);
  auto pages = spoolsend_test::read_pages(jobs[1]);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (std::vector<std::string>{"alpha text"}));
}

TEST_F(SpoolsendFontSelect, TheChosenFontPrintsEveryFileAndTheDialogComesOnce) {
  run_quietly("-d QUEUE a.txt");
  run_with_font("a.txt b.txt", "Liberation Serif", "24");

  auto jobs = queue_->job_files();
  ASSERT_EQ(jobs.size(), 3u);
  std::string default_font = font_of(jobs[0]);
  std::string chosen = font_of(jobs[1]);
  EXPECT_NE(chosen, default_font);
  EXPECT_NE(chosen.find("LiberationSerif"), std::string::npos) << chosen << " is not the chosen face";
  EXPECT_EQ(font_of(jobs[2]), chosen) << "the second file keeps the chosen font";
  auto pages = spoolsend_test::read_pages(jobs[2]);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines(), (std::vector<std::string>{"beta text"}));
}

// Under Wine the dialog reports every face as a screen font, whose height it
// gives in screen pixels: the print must still come out at the chosen size,
// glyphs and line pitch alike.
TEST_F(SpoolsendFontSelect, TheChosenSizeIsPrintedAtThatSize) {
  write("lines.txt", "Size line one\r\nSize line two\r\n");
  const int sizes[] = {12, 48};
  // All jobs first: the read-back leaves its files beside the jobs.
  for (int points : sizes) run_with_font("lines.txt", "Liberation Serif", std::to_string(points));
  auto jobs = queue_->job_files();
  ASSERT_EQ(jobs.size(), std::size(sizes));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const int points = sizes[i];
    SCOPED_TRACE(std::to_string(points) + " points");
    auto pages = spoolsend_test::read_pages(jobs[i]);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines(), (std::vector<std::string>{"Size line one", "Size line two"}));
    for (const auto& g : pages[0].glyphs) {
      EXPECT_NEAR(g.size, points, points * 0.1) << "glyph '" << g.c << "'";
    }
    // The face's line height (its ascent, descent and leading) is 1.0 to 1.25 em.
    auto baselines = pages[0].baselines();
    ASSERT_EQ(baselines.size(), 2u);
    int pitch = baselines[1] - baselines[0];
    EXPECT_GE(pitch, points * 0.9);
    EXPECT_LE(pitch, points * 1.25 * 1.1);
  }
}

}  // namespace
