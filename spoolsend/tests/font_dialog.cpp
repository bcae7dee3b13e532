#include "spoolsend/tests/font_dialog.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/process.h"
#include "testkit/uidriver.h"

namespace spoolsend_test {

namespace ui = testkit::ui;

HWND wait_font_dialog(DWORD pid, DWORD timeout_ms) {
  return ui::wait_window(pid, "Font", timeout_ms, "#32770");
}

namespace {

// Selects the entry with this text and waits until the combo box shows it.
bool select_entry(HWND combo, const std::string& text) {
  auto items = ui::combo_items(combo);
  auto it = std::find(items.begin(), items.end(), text);
  if (it == items.end()) {
    ADD_FAILURE() << "the font dialog does not offer \"" << text << "\"";
    return false;
  }
  int index = static_cast<int>(it - items.begin());
  if (!ui::combo_select(combo, index)) return false;
  return testkit::wait_until([&] { return ui::combo_selection(combo) == index; }, 5000);
}

}  // namespace

bool pick_font(HWND dialog, const std::string& face, const std::string& size) {
  HWND faces = ui::item(dialog, cmb1);
  HWND sizes = ui::item(dialog, cmb3);
  auto shows = [&](HWND combo, const std::string& text) {
    int i = ui::combo_selection(combo);
    auto items = ui::combo_items(combo);
    return i >= 0 && i < static_cast<int>(items.size()) && items[static_cast<size_t>(i)] == text;
  };
  // The dialog fills the size list anew once it has taken in a new face, so
  // the pick is checked after a moment and repeated when that undid it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!select_entry(faces, face)) return false;
    Sleep(200);
    if (!select_entry(sizes, size)) return false;
    Sleep(200);
    if (shows(faces, face) && shows(sizes, size)) return true;
  }
  ADD_FAILURE() << "the font dialog did not keep " << face << " " << size;
  return false;
}

}  // namespace spoolsend_test
