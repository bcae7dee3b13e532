/*
 * Turns calls on a control object into messages to its window, which is looked up by id at each
 * call, so no handle is kept that could outlive the form's window. Without a window, setters send
 * nothing and getters give an empty string, 0 or false. The font is stored all the same, and
 * Form::initialise applies it once the window is made.
 */
#include "forms/control.h"

#include <cmath>

#include "forms/form.h"

namespace forms {

Control::Control(Form& form, int id) : form_(form), id_(id) { form_.add_control(this); }

Control::~Control() { form_.remove_control(this); }

HWND Control::hwnd() const { return form_.hwnd() ? GetDlgItem(form_.hwnd(), id_) : nullptr; }

LRESULT Control::send(UINT msg, WPARAM wp, LPARAM lp) const {
  HWND h = hwnd();
  return h ? SendMessageA(h, msg, wp, lp) : 0;
}

std::string Control::window_text() const {
  HWND h = hwnd();
  if (!h) return {};
  std::string text(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Control::set_window_text(std::string_view text) {
  if (HWND h = hwnd()) SetWindowTextA(h, std::string(text).c_str());
}

bool Control::enabled() const {
  HWND h = hwnd();
  return h && IsWindowEnabled(h);
}

void Control::set_enabled(bool enabled) {
  if (HWND h = hwnd()) EnableWindow(h, enabled);
}

void Control::set_focus() {
  if (HWND h = hwnd()) SetFocus(h);
}

void Control::set_font(const Font& font) {
  font_ = font;
  apply_font();
}

void Control::apply_font() {
  HWND h = hwnd();
  if (!h || !font_) return;
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading: 8.25 points at 96
  // dpi give -11.
  lf.lfHeight = -static_cast<LONG>(std::lround(font_->points * dpi / 72.0));
  lf.lfWeight = font_->bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, font_->face.c_str(), LF_FACESIZE);
  HFONT made = CreateFontIndirectA(&lf);
  if (!made) return;
  // The form deletes the font after its window is gone, since the control goes on using it until
  // then.
  form_.keep_font(made);
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
}

}  // namespace forms
