/*
 * Drives the system's Open dialog from outside its process. A caller first gets the window from
 * wait_open_dialog, then reads its file types or enters a name through that handle.
 */
#include "open_dialog.h"

#include "testkit/uidriver.h"

namespace grafront_test {

namespace ui = testkit::ui;

namespace {

constexpr int kNameField = 1148;  // an edit inside a ComboBoxEx
constexpr int kTypes = 1136;

HWND name_edit(HWND open) {
  HWND h = ui::item(open, kNameField);
  // Goes down through first children until an Edit turns up; null when the control is absent or
  // the chain ends first.
  while (h && ui::class_name(h) != "Edit") {
    auto below = ui::children(h);
    h = below.empty() ? nullptr : below.front();
  }
  return h;
}

}  // namespace

HWND wait_open_dialog(DWORD pid) {
  HWND open = ui::wait_window(pid, "Open", ui::kDefaultTimeout, "#32770");
  if (open) ui::wait_takes_input(open);
  return open;
}

std::vector<std::string> open_dialog_types(HWND open) {
  return ui::combo_items(ui::item(open, kTypes));
}

bool open_named(HWND open, const std::string& name) {
  HWND edit = name_edit(open);
  if (!edit) return false;
  ui::set_text(edit, name);
  return ui::click_item(open, IDOK);
}

}  // namespace grafront_test
