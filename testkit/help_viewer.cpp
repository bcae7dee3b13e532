/*
 * Turns the help viewer off through a per-user Wine setting for as long as the guard lives, and
 * checks the message box that a dialog's Help button then brings up. The guard has to exist before
 * the button is pressed, since the check itself does not touch the setting.
 */
#include "testkit/help_viewer.h"

#include "testkit/registry.h"
#include "testkit/uidriver.h"

namespace testkit {

namespace {

constexpr char kOverrides[] = "Software\\Wine\\DllOverrides";

}  // namespace

HelpViewerOff::HelpViewerOff() { set_reg_string(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe", ""); }

HelpViewerOff::~HelpViewerOff() { delete_reg_value(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe"); }

::testing::AssertionResult help_shows_message_505(DWORD pid, HWND dialog) {
  if (!ui::click_item(dialog, 3)) return ::testing::AssertionFailure() << "Help could not be pressed";
  auto box = ui::wait_message_box(pid, "Help file problem");
  if (!box) return ::testing::AssertionFailure() << "no \"Help file problem\" box";
  // Mismatches are gathered here instead of returned at once, so that one run reports them all and
  // the box is still answered, not left open over the dialog.
  auto failure = ::testing::AssertionFailure();
  bool ok = true;
  if (box->text != "The help file pidref.hlp could not be located.") {
    ok = false;
    failure << "text '" << box->text << "' ";
  }
  if (box->button_texts() != "OK") {
    ok = false;
    failure << "buttons '" << box->button_texts() << "' ";
  }
  if (box->icon != ui::Icon::none) {
    ok = false;
    failure << "icon " << ui::icon_name(box->icon) << " ";
  }
  if (!ui::answer(*box, IDOK)) return failure << "the box did not go";
  if (!ui::wait_takes_input(dialog)) return failure << "the dialog does not take input again";
  return ok ? ::testing::AssertionSuccess() : failure;
}

}  // namespace testkit
