// "-f": the font dialog is shown once, before the first file, also when no
// file exists; Cancel prints in the device's default font; a chosen font is
// used for every file of the run.
#include <windows.h>

#include <gtest/gtest.h>

#include "spoolsend/tests/font_dialog.h"
#include "spoolsend/tests/print_queue.h"
#include "spoolsend/tests/ps_readback.h"
#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace {

using spoolsend_test::PrintQueue;
using spoolsend_test::spoolsend_command;
using testkit::Process;
namespace ui = testkit::ui;

class SpoolsendFontSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testkit::fresh_dir();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    queue_ = std::make_unique<PrintQueue>(std::string("qarn-font-") + info->name(), dir_ + "\\jobs");
    ASSERT_TRUE(queue_->ok());
    testkit::write_file(dir_ + "\\a.txt", "alpha text\r\n");
    testkit::write_file(dir_ + "\\b.txt", "beta text\r\n");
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

  std::string dir_;
  std::unique_ptr<PrintQueue> queue_;
};

TEST_F(SpoolsendFontSelect, TheDialogIsShownAlsoWhenNoFileExists) {
  Process p(spoolsend_command("-f " + queue_->name() + " missing.txt"), spoolsend_test::in_dir(dir_));
  HWND dialog = spoolsend_test::wait_font_dialog(p.pid());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ui::click_item(dialog, IDCANCEL));
  spoolsend_test::expect_quiet_exit(p);
  EXPECT_TRUE(queue_->job_files().empty());
}

TEST_F(SpoolsendFontSelect, CancelPrintsInTheDevicesDefaultFont) {
  Process d(spoolsend_command("-d " + queue_->name() + " a.txt"), spoolsend_test::in_dir(dir_));
  spoolsend_test::expect_quiet_exit(d);

  Process f(spoolsend_command("-f " + queue_->name() + " a.txt"), spoolsend_test::in_dir(dir_));
  HWND dialog = spoolsend_test::wait_font_dialog(f.pid());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ui::click_item(dialog, IDCANCEL));
  spoolsend_test::expect_quiet_exit(f);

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
  Process d(spoolsend_command("-d " + queue_->name() + " a.txt"), spoolsend_test::in_dir(dir_));
  spoolsend_test::expect_quiet_exit(d);

  Process f(spoolsend_command("-f " + queue_->name() + " a.txt b.txt"), spoolsend_test::in_dir(dir_));
  HWND dialog = spoolsend_test::wait_font_dialog(f.pid());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(spoolsend_test::pick_font(dialog, "Liberation Serif", "24"));
  ASSERT_TRUE(ui::click_item(dialog, IDOK));
  // A second dialog would keep spoolsend from ending.
  spoolsend_test::expect_quiet_exit(f);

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

}  // namespace
