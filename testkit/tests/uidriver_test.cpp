// The UI driver against a probe program: message boxes of every style the
// programs use, and a dialog's edit, combo, list, radio controls and keys.
#include <gtest/gtest.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace ui = testkit::ui;
using testkit::Process;

namespace {

// Only the program path is quoted here, which keeps a path with blanks as one word. The arguments
// are appended as they stand, so a caller quotes its own captions and file names.
std::string probe(const std::string& args) {
  return "\"" + testkit::bin_path("uiprobe.exe") + "\" " + args;
}

// One box to show and the answer to give. The style is hex text passed straight to the probe's
// command line, and press serves twice: as the id of the button to click and as the exit code
// expected afterwards.
struct BoxCase {
  const char* name;
  const char* style;
  ui::Icon icon;
  const char* buttons;
  int press;
};

class MessageBoxRead : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxRead, TextCaptionIconAndButtons) {
  const BoxCase& c = GetParam();
  Process p(probe(std::string("msgbox ") + c.style + " \"Probe caption\" \"Probe text here\""));
  ASSERT_TRUE(p.started());
  auto box = ui::wait_message_box(p.pid(), "Probe caption");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Probe text here");
  EXPECT_EQ(box->caption, "Probe caption");
  // Comparing the names instead of the enum values makes a failure print words such as "error" and
  // "other".
  EXPECT_STREQ(ui::icon_name(box->icon), ui::icon_name(c.icon));
  EXPECT_EQ(box->button_texts(), c.buttons);
  // The answer returns only once the box is gone. The probe then exits with MessageBoxA's result,
  // so pressing IDNO must give exit code IDNO.
  EXPECT_TRUE(ui::answer(*box, c.press));
  ASSERT_TRUE(p.wait(5000));
  EXPECT_EQ(p.exit_code(), static_cast<DWORD>(c.press));
}

// Styles: MB_TASKMODAL (0x2000) with MB_ICONERROR, MB_ICONINFORMATION, nothing, MB_YESNO.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxRead,
                         ::testing::Values(BoxCase{"Error", "2010", ui::Icon::error, "OK", IDOK},
                                           BoxCase{"Information", "2040", ui::Icon::information, "OK", IDOK},
                                           BoxCase{"Plain", "2000", ui::Icon::none, "OK", IDOK},
                                           BoxCase{"QuestionNo", "2004", ui::Icon::none, "Yes|No", IDNO},
                                           BoxCase{"QuestionYes", "2004", ui::Icon::none, "Yes|No", IDYES}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts the probe's dialog with a state file in a fresh directory and waits for its window. The
// probe writes that file only when the dialog closes.
class ProbeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = testkit::fresh_dir() + "\\state.txt";
    p_ = std::make_unique<Process>(probe("dialog \"" + out_ + "\""));
    ASSERT_TRUE(p_->started());
    dlg_ = ui::wait_window(p_->pid(), "UI Probe");
    ASSERT_NE(dlg_, nullptr);
  }
  // Call this after something has closed the dialog. Waiting for the process to exit first
  // guarantees that the state file is complete before it is read.
  std::vector<std::string> finish() {
    EXPECT_TRUE(p_->wait(5000));
    return testkit::read_lines(out_);
  }
  std::string out_;
  std::unique_ptr<Process> p_;
  HWND dlg_ = nullptr;
};

TEST_F(ProbeDialog, ControlsAreReadAndSet) {
  // The probe adds gamma, alpha, beta, yet the combo box is expected in alphabetical order, so
  // index 1 below means beta. The list is expected in the order of adding: sorted, "three" would
  // come before "two".
  EXPECT_EQ(ui::combo_items(ui::item(dlg_, 102)), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(ui::list_items(ui::item(dlg_, 103)), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(ui::is_checked(dlg_, 104));
  EXPECT_FALSE(ui::click_item(dlg_, 107)) << "a disabled button cannot be pressed";

  ui::set_item_text(dlg_, 101, "typed name");
  EXPECT_EQ(ui::item_text(dlg_, 101), "typed name");
  ASSERT_TRUE(ui::combo_select(ui::item(dlg_, 102), 1));
  ASSERT_TRUE(ui::click_item(dlg_, 105));
  ASSERT_TRUE(ui::list_click(ui::item(dlg_, 103), 1));
  // The mouse messages are only posted, so the label changes some time after list_click returns
  // and has to be polled.
  EXPECT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg_, 106) == "click two"; }, 3000));
  // A double click begins with an ordinary click, which moves the selection from entry 1 to entry
  // 2. That is why the final state holds "list=click three" although the single click was on
  // "two".
  ASSERT_TRUE(ui::list_double_click(ui::item(dlg_, 103), 2));
  EXPECT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg_, 108) == "double three"; }, 3000));
  EXPECT_TRUE(ui::is_checked(dlg_, 105));
  EXPECT_FALSE(testkit::save_screenshot(dlg_, "uiprobe-dialog").empty());

  ASSERT_TRUE(ui::click_item(dlg_, IDOK));
  auto state = finish();
  EXPECT_EQ(state, (std::vector<std::string>{"ok", "name=typed name", "combo=beta", "list=click three",
                                             "double=double three", "radio=2"}));
}

TEST_F(ProbeDialog, EnterPressesTheDefaultButton) {
  ASSERT_TRUE(ui::press_enter(dlg_));
  auto state = finish();
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state[0], "ok");
}

TEST_F(ProbeDialog, EscapeAndSystemCloseCancel) {
  ASSERT_TRUE(ui::press_escape(dlg_));
  auto state = finish();
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state[0], "cancel");

  // Starts a second probe with a new state file within the same test. The first one has already
  // ended in finish(), so replacing p_ drops a finished process.
  SetUp();
  ui::close_from_system_menu(dlg_);
  state = finish();
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state[0], "cancel");
}

}  // namespace
