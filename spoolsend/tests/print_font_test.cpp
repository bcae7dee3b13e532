// choose_print_font against the real font dialog on a printer context, and the
// height rule for printer fonts on its own.
#include "spoolsend/print_font.h"

#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <thread>

#include "spoolsend/tests/font_dialog.h"
#include "spoolsend/tests/print_queue.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;

struct HeightCase {
  WORD font_type;
  INT point_size;  // tenths of a point, as the dialog gives it
  int pixels_per_inch;
  LONG expected;   // on the printer
};

TEST(SpoolsendPrinterFontHeight, TheChosenSizeAtThePrintersResolution) {
  const HeightCase cases[] = {
      // printer fonts: whole points, 11.5 become 11 (45.8 pixels at 300 dpi)
      {PRINTER_FONTTYPE, 115, 300, -46},
      {PRINTER_FONTTYPE | REGULAR_FONTTYPE, 110, 300, -46},
      {PRINTER_FONTTYPE | BOLD_FONTTYPE, 119, 600, -92},
      {PRINTER_FONTTYPE, 80, 300, -33},
      {PRINTER_FONTTYPE, 240, 72, -24},
      // screen fonts and fonts without a type bit: the size with its fraction
      {SCREEN_FONTTYPE, 115, 300, -48},
      {SCREEN_FONTTYPE | REGULAR_FONTTYPE, 120, 300, -50},
      {SCREEN_FONTTYPE | REGULAR_FONTTYPE, 480, 300, -200},
      {SCREEN_FONTTYPE, 240, 600, -200},
      {DEVICE_FONTTYPE, 110, 300, -46},
      {0, 105, 72, -11},
  };
  for (const auto& c : cases) {
    CHOOSEFONTA choice{};
    choice.nFontType = c.font_type;
    choice.iPointSize = c.point_size;
    LOGFONTA font{};
    font.lfHeight = -16;  // the dialog's height on a 96-dpi screen
    apply_printer_font_height(font, choice, c.pixels_per_inch);
    EXPECT_EQ(font.lfHeight, c.expected)
        << "type " << c.font_type << ", " << c.point_size << " tenths at " << c.pixels_per_inch;
  }
}

// Answers the font dialog that the calling thread shows, from another thread.
class FontDialogUser {
 public:
  // face empty: Cancel.
  FontDialogUser(std::string face, std::string size)
      : thread_([this, face, size] {
          HWND dialog = spoolsend_test::wait_font_dialog(GetCurrentProcessId());
          if (!dialog) return;
          found_ = true;
          if (face.empty() || !spoolsend_test::pick_font(dialog, face, size)) {
            ui::click_item(dialog, IDCANCEL);
          } else {
            picked_ = ui::click_item(dialog, IDOK);
          }
        }) {}
  ~FontDialogUser() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool found() const { return found_; }
  bool picked() const { return picked_; }

 private:
  bool found_ = false;
  bool picked_ = false;
  std::thread thread_;
};

class SpoolsendChoosePrintFont : public ::testing::Test {
 protected:
  void SetUp() override {
    queue_ = std::make_unique<spoolsend_test::PrintQueue>("qarn-choose-font",
                                                          testkit::fresh_dir() + "\\jobs");
    ASSERT_TRUE(queue_->ok());
    dc_ = CreateDCA("WINSPOOL", queue_->name().c_str(), nullptr, nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
  }

  std::unique_ptr<spoolsend_test::PrintQueue> queue_;
  HDC dc_ = nullptr;
};

struct FontPick {
  const char* name;
  const char* face;
  const char* size;
  int points;
  bool screen_font;  // as the dialog reports it
};

class SpoolsendChoosePrintFontPick : public SpoolsendChoosePrintFont,
                                     public ::testing::WithParamInterface<FontPick> {};

// The font made is the dialog's own choice, with the printer-font rule applied
// by the dialog's own type bits: the test asks the dialog the same question.
TEST_P(SpoolsendChoosePrintFontPick, MakesTheFontOfTheDialogsChoice) {
  const FontPick& pick = GetParam();
  LOGFONTA dialog_font{};
  CHOOSEFONTA choice{};
  choice.lStructSize = sizeof choice;
  choice.hDC = dc_;
  choice.lpLogFont = &dialog_font;
  choice.Flags = CF_SCREENFONTS | CF_PRINTERFONTS;
  BOOL answered;
  {
    FontDialogUser user(pick.face, pick.size);
    answered = ChooseFontA(&choice);
    user.join();
    ASSERT_TRUE(user.picked());
  }
  ASSERT_TRUE(answered);
  LOGFONTA expected = dialog_font;
  apply_printer_font_height(expected, choice, GetDeviceCaps(dc_, LOGPIXELSY));
  // Whole points: the printer-font rule and the screen-font rule agree.
  EXPECT_EQ(expected.lfHeight, MulDiv(-GetDeviceCaps(dc_, LOGPIXELSY), pick.points, 72))
      << "font type " << choice.nFontType;
  EXPECT_EQ(choice.iPointSize, pick.points * 10);
  if (pick.screen_font) {
    EXPECT_FALSE(choice.nFontType & PRINTER_FONTTYPE) << choice.nFontType;
  }

  HFONT font;
  {
    FontDialogUser user(pick.face, pick.size);
    font = choose_print_font(dc_);
    user.join();
    ASSERT_TRUE(user.found());
  }
  ASSERT_NE(font, nullptr);
  LOGFONTA made{};
  ASSERT_EQ(GetObjectA(font, sizeof made, &made), static_cast<int>(sizeof made));
  DeleteObject(font);
  EXPECT_STREQ(made.lfFaceName, pick.face);
  EXPECT_EQ(made.lfHeight, expected.lfHeight);
  EXPECT_EQ(made.lfWeight, expected.lfWeight);
  EXPECT_EQ(made.lfItalic, expected.lfItalic);
  EXPECT_EQ(made.lfCharSet, expected.lfCharSet);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SpoolsendChoosePrintFontPick,
                         ::testing::Values(FontPick{"PrinterFont", "Courier", "11", 11, false},
                                           FontPick{"ScreenFont", "Liberation Serif", "11", 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolsendChoosePrintFont, CancelGivesNoFont) {
  FontDialogUser user("", "");
  HFONT font = choose_print_font(dc_);
  user.join();
  EXPECT_TRUE(user.found());
  EXPECT_EQ(font, nullptr);
}

}  // namespace
