#include "forms/application.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "forms/form.h"
#include "forms/modal_stack.h"

namespace forms {
namespace {

// Function-local, so that forms defined as globals in any file can register.
std::vector<Form*>& all_forms() {
  static std::vector<Form*> forms;
  return forms;
}

std::vector<Form*>& on_show() {
  static std::vector<Form*> stack;
  return stack;
}

std::string& help_file_name() {
  static std::string name;
  return name;
}

Form* form_of(HWND hwnd) {
  if (!hwnd) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  for (Form* f : all_forms()) {
    if (f->hwnd() && f->hwnd() == root) return f;
  }
  return nullptr;
}

void open_help(HWND over) {
  const std::string& file = help_file_name();
  if (!file.empty()) WinHelpA(over, file.c_str(), HELP_FINDER, 0);
}

// The keys a form's dialog manager handles (Tab, arrows, Enter, Esc, mnemonics),
// and F1 for the help file.
bool form_key(MSG& msg) {
  Form* form = form_of(msg.hwnd);
  if (!form) return false;
  bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  if (key && !IsWindowEnabled(form->hwnd())) return true;  // only the innermost form takes keys
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
    open_help(form->hwnd());
    return true;
  }
  return IsDialogMessageA(form->hwnd(), &msg) != FALSE;
}

}  // namespace

namespace detail {

void register_form(Form* form) { all_forms().push_back(form); }

void unregister_form(Form* form) { std::erase(all_forms(), form); }

Form* innermost() { return on_show().empty() ? nullptr : on_show().back(); }

void push(Form* form) { on_show().push_back(form); }

void pop(Form* form) { std::erase(on_show(), form); }

void pump_until(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) End();
    if (form_key(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace detail

void run(Form& startup) {
  startup.Show();
  End();
}

void End() { End(0); }

void End(int exit_code) {
  // Owned windows before their owners: the forms on show from the innermost
  // out, then the hidden ones.
  auto shown = on_show();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->destroy_window();
  auto forms = all_forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->destroy_window();
  std::exit(exit_code);
}

int MsgBox(std::string_view text, UINT style, std::string_view title) {
  Form* over = detail::innermost();
  HWND owner = over ? over->hwnd() : nullptr;
  if (!owner) style |= MB_TASKMODAL;
  return MessageBoxA(owner, std::string(text).c_str(), std::string(title).c_str(), style);
}

void set_help_file(std::string_view name) { help_file_name() = std::string(name); }

const std::string& help_file() { return help_file_name(); }

}  // namespace forms
