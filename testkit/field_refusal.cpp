/*
 * Presses OK on a dialog whose field already holds the overlong text, then checks the refusal step
 * by step: the box, its text and icon, its answer, the dialog taking input again, the field
 * unchanged. The first step that goes wrong ends the check with its own message, so a wrong text
 * or icon leaves the box unanswered.
 */
#include "testkit/field_refusal.h"

#include <string>

#include "testkit/uidriver.h"

namespace testkit {

::testing::AssertionResult ok_refuses_long_field(DWORD pid, HWND dialog, int field_id,
                                                 std::string_view field_name) {
  // Read before OK is pressed: the field is compared with this at the end.
  const std::string typed = ui::item_text(dialog, field_id);
  if (!ui::click_item(dialog, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
  auto box = ui::wait_message_box(pid, "Problem with data entry");
  if (!box) return ::testing::AssertionFailure() << "no box";
  const std::string expected =
      "The " + std::string(field_name) + " is longer than 255 characters.  Please enter it again.";
  if (box->text != expected) return ::testing::AssertionFailure() << "the box says " << box->text;
  if (box->icon != ui::Icon::error) {
    return ::testing::AssertionFailure() << "icon " << ui::icon_name(box->icon);
  }
  if (!ui::answer(*box, IDOK)) return ::testing::AssertionFailure() << "the box was not answered";
  if (!ui::wait_takes_input(dialog)) return ::testing::AssertionFailure() << "the dialog is held";
  if (ui::item_text(dialog, field_id) != typed) {
    return ::testing::AssertionFailure() << "the field no longer holds what was typed";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testkit
