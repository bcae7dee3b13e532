/*
 * Uses a push button's pushed look as a marker in the message queue: it is flipped and then put
 * back, each time by a posted message followed by polling until the look has changed.
 */
#include "testkit/input_order.h"

#include <optional>

#include "testkit/process.h"

namespace testkit::ui {

namespace {

bool is_push_button(HWND control) {
  if (class_name(control) != "Button") return false;
  // The button type is a number in the low style bits, not a set of flags, so it is masked out and
  // compared whole.
  const LONG_PTR type = style(control) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

HWND first_push_button(HWND top) {
  for (HWND control : children(top)) {
    if (is_push_button(control)) return control;
  }
  return nullptr;
}

// The button's pushed look; nullopt when it cannot be asked.
std::optional<bool> pushed(HWND button) {
  DWORD_PTR state = 0;
  if (!SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_ABORTIFHUNG, 1000, &state)) return std::nullopt;
  return (state & BST_PUSHED) != 0;
}

bool post_and_wait(HWND button, bool look, DWORD timeout_ms) {
  if (!PostMessageW(button, BM_SETSTATE, look, 0)) return false;
  // An unanswered query gives nullopt, which equals neither look, so polling goes on until the
  // time is up.
  return wait_until([&] { return pushed(button) == look; }, timeout_ms);
}

}  // namespace

bool wait_posted_input_handled(HWND top, DWORD timeout_ms) {
  HWND button = first_push_button(top);
  if (!button) return false;
  const std::optional<bool> before = pushed(button);
  if (!before) return false;
  return post_and_wait(button, !*before, timeout_ms) && post_and_wait(button, *before, timeout_ms);
}

}  // namespace testkit::ui
