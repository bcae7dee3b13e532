// The seven help forms, each from its dialog's Help button: their texts and
// build, their modal place over the dialog, "&Cancel Help", Esc and Enter, and
// the frame's close. IndexCells needs a MicroStation key: this program holds
// the registry lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_texts.h"
#include "microstation_keys.h"
#include "session.h"
#include "testkit/files.h"
#include "testkit/input_order.h"
#include "testkit/paths.h"
#include "testkit/screenshot.h"

namespace {

using namespace utilpick_test;

// In step with HelpCase::paragraphs: element i is the control for paragraph i.
const int kParagraphs[] = {ID_help_lblParagraph1, ID_help_lblParagraph2, ID_help_lblParagraph3,
                           ID_help_lblParagraph4};

// Every child's text: what the user sees in a dialog.
std::vector<std::string> texts_of(HWND window) {
  std::vector<std::string> texts;
  for (HWND child : ui::children(window)) texts.push_back(ui::text(child));
  return texts;
}

// Uses only EXPECT checks, so one run reports every mismatch on the page. The test calls it for
// the first window and again for the one built after a frame close.
void expect_page(HWND help, const HelpCase& c) {
  EXPECT_EQ(ui::item_text(help, ID_help_lblTitle), c.title);
  for (size_t i = 0; i < std::size(kParagraphs); ++i) {
    SCOPED_TRACE(i + 1);
    std::string shown = ui::item_text(help, kParagraphs[i]);
    if (i >= c.paragraphs.size()) {
      // A control without a paragraph may be hidden or empty, but not visible with text.
      EXPECT_FALSE(ui::is_visible(ui::item(help, kParagraphs[i])) && !shown.empty());
    } else if (!c.paragraphs[i]) {
      // A null entry has no string to compare with, so the opening words and two key words stand
      // for the whole text.
      EXPECT_EQ(shown.rfind("Caveat:  ", 0), 0u) << shown;
      EXPECT_NE(shown.find("\"IMPORT\""), std::string::npos) << shown;
      EXPECT_NE(shown.find("UNIX"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(shown, c.paragraphs[i]);
      EXPECT_TRUE(ui::is_visible(ui::item(help, kParagraphs[i])));
    }
  }
  EXPECT_EQ(ui::item_text(help, ID_help_lblButtons), "Buttons:");
  EXPECT_EQ(ui::item_text(help, ID_help_lblRow1), c.ok_row);
  EXPECT_EQ(ui::item_text(help, ID_help_lblRow2), "Returns you to the main dialog box");
  EXPECT_EQ(ui::item_text(help, ID_help_lblRow3), "Displays this help message");
  EXPECT_EQ(ui::item_text(help, ID_help_Command1), "&Cancel Help");
}

class HelpForms : public ::testing::TestWithParam<HelpCase> {
 protected:
  HelpForms() : bin_(testkit::fresh_dir() + "\\bin") {}
  // Null when the click is refused, no window with the caption turns up, or it does not come to
  // take input.
  HWND open_help(HWND dialog, const HelpCase& c) {
    if (!ui::click_item(dialog, c.help)) return nullptr;
    HWND help = ui::wait_window(session_.pid(), c.caption);
    return help && ui::wait_takes_input(help) ? help : nullptr;
  }

  // Members are built in this order and destroyed in reverse, so the keys are in place before the
  // session exists and outlast it.
  MicroStationKeys keys_{false, true};  // IndexCells is offered
  testkit::ToolsBin bin_;
  Session session_;
};

TEST_P(HelpForms, ShowsItsPageOverItsDialogAndGoesBackToItUntouched) {
  const HelpCase& c = GetParam();
  ASSERT_TRUE(session_.start(bin_.utilpick(), bin_.dir()));
  HWND dialog = session_.open(c.keyword, c.dialog);
  ASSERT_NE(dialog, nullptr);
  const auto before = texts_of(dialog);

  HWND help = open_help(dialog, c);
  ASSERT_NE(help, nullptr);
  expect_page(help, c);

  // Built as a help page: fixed frame, no task-bar button, white face.
  LONG_PTR style = ui::style(help);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(GetWindowLongPtrA(help, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(help, GW_OWNER), dialog) << "owned: no task-bar button";
  EXPECT_EQ(ui::style(ui::item(help, ID_help_Command1)) & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";
  RECT title = ui::rect_in_client(ui::item(help, ID_help_lblTitle));
  RECT line = ui::rect_in_client(ui::item(help, ID_help_Line));
  RECT first = ui::rect_in_client(ui::item(help, ID_help_lblParagraph1));
  RECT client{};
  GetClientRect(help, &client);
  EXPECT_LE(title.bottom, line.top);
  EXPECT_LE(line.bottom, first.top);
  EXPECT_GE(line.right - line.left, client.right - client.left) << "the line runs across the form";
  auto capture = testkit::capture_window(help);
  ASSERT_GT(capture.width, 0);
  POINT spot{client.right - 3, client.bottom - 3};
  ClientToScreen(help, &spot);
  RECT window{};
  GetWindowRect(help, &window);
  EXPECT_EQ(capture.pixels[static_cast<size_t>((spot.y - window.top) * capture.width + (spot.x - window.left))],
            RGB(255, 255, 255));
  if (std::string(c.form) == "ldfpphelp") {
    EXPECT_FALSE(testkit::save_screenshot(help, "utilpick-help-ldfpp").empty());
  }

  // Modal over its dialog: neither the dialog nor the main form takes input.
  EXPECT_FALSE(ui::is_enabled(dialog));
  EXPECT_FALSE(ui::is_enabled(session_.main()));
  EXPECT_FALSE(ui::click_item(dialog, c.cancel));
  // Neither Esc nor Enter closes it.
  ASSERT_TRUE(ui::press_escape(help));
  ASSERT_TRUE(ui::press_enter(help));
  ASSERT_TRUE(ui::wait_posted_input_handled(help));
  EXPECT_TRUE(ui::is_visible(help));

  ASSERT_TRUE(ui::click_item(help, ID_help_Command1));
  ASSERT_TRUE(ui::wait_gone(help));
  EXPECT_TRUE(IsWindow(help)) << "hidden, not discarded";
  ASSERT_TRUE(ui::wait_takes_input(dialog));
  EXPECT_FALSE(ui::is_enabled(session_.main()));
  EXPECT_EQ(texts_of(dialog), before) << "the dialog's entries untouched";

  // Closed from its frame it is discarded and comes back with the same texts.
  help = open_help(dialog, c);
  ASSERT_NE(help, nullptr);
  ui::close_from_system_menu(help);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(help); }, 5000));
  ASSERT_TRUE(ui::wait_takes_input(dialog));
  HWND again = open_help(dialog, c);
  ASSERT_NE(again, nullptr);
  expect_page(again, c);
  ASSERT_TRUE(ui::click_item(again, ID_help_Command1));
  ASSERT_TRUE(ui::wait_gone(again));
  EXPECT_TRUE(session_.leave(dialog, c.cancel));
}

// Each test is named after its case's form.
INSTANTIATE_TEST_SUITE_P(Pages, HelpForms, ::testing::ValuesIn(help_cases()),
                         [](const auto& info) { return std::string(info.param.form); });

}  // namespace
