/*
 * Waits for the parameter file's write error box and checks text and icon before pressing OK. A
 * mismatch returns early and leaves the box open, so the program under test is still held by it.
 */
#include "testkit/params_box.h"

#include "testkit/uidriver.h"

namespace testkit {

::testing::AssertionResult answer_params_write_box(DWORD pid) {
  auto box = ui::wait_message_box(pid, "Data file problem");
  if (!box) return ::testing::AssertionFailure() << "no \"Data file problem\" box";
  if (box->text != "Error writing to the file ntparam.dat") {
    return ::testing::AssertionFailure() << "the box says " << box->text;
  }
  if (box->icon != ui::Icon::information) {
    return ::testing::AssertionFailure() << "icon " << ui::icon_name(box->icon);
  }
  if (!ui::answer(*box, IDOK)) return ::testing::AssertionFailure() << "the box was not answered";
  return ::testing::AssertionSuccess();
}

}  // namespace testkit
