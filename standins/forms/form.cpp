/*
 * Ties a form object to a dialog window that comes and goes during the object's life; hwnd_ is
 * null while there is none. Show makes the window if needed, disables the form beneath, and runs a
 * nested message loop until this one is hidden or discarded. Window messages arrive at
 * dialog_proc, which finds the form object, and handle passes them to the controls by id. Hide
 * keeps the window and its contents, while Unload runs Form_Unload and then destroys it.
 */
#include "forms/form.h"

#include <utility>
#include <vector>

#include "forms/control.h"
#include "forms/controls.h"
#include "forms/modal_stack.h"

namespace forms {
namespace {

// The form whose window CreateDialogParam is making: owner-drawn lists measure
// their items before the dialog's WM_INITDIALOG tells us whose window it is.
Form* g_creating = nullptr;

}  // namespace

Form::Form(int template_id) : template_id_(template_id) { detail::register_form(this); }

Form::~Form() {
  destroy_window();
  detail::unregister_form(this);
}

void Form::add_control(Control* control) { controls_[control->id()] = control; }

void Form::remove_control(Control* control) {
  auto it = controls_.find(control->id());
  // With two controls of one id the later one holds the entry, so the earlier one's end must not
  // remove it.
  if (it != controls_.end() && it->second == control) controls_.erase(it);
}

Control* Form::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

std::string Form::caption() const {
  if (!hwnd_) return {};
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Form::set_caption(std::string_view text) {
  if (hwnd_) SetWindowTextA(hwnd_, std::string(text).c_str());
}

bool Form::create() {
  // This form is not on the stack yet, so the innermost one is the form that will lie beneath it.
  Form* over = detail::innermost();
  g_creating = this;
  HWND made = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(template_id_),
                                 over ? over->hwnd_ : nullptr, dialog_proc,
                                 reinterpret_cast<LPARAM>(this));
  g_creating = nullptr;
  // hwnd_ is null again when Form_Load unloaded the form, even though the window was made.
  return made != nullptr && hwnd_ != nullptr;
}

// Runs inside WM_INITDIALOG. hwnd_ is set first, because the controls find their windows through
// it, and Form_Load comes last, so it meets controls already filled.
void Form::initialise(HWND hwnd) {
  hwnd_ = hwnd;
  for (auto& [id, control] : controls_) {
    control->apply_font();
    control->created();
  }
  if (default_button_) SendMessageA(hwnd_, DM_SETDEFID, default_button_->id(), 0);
  if (icon_id_) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    for (auto [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
      int size = GetSystemMetrics(metric);
      // The system owns icons loaded with LR_SHARED, so they are not destroyed here.
      HANDLE icon = LoadImageA(program, MAKEINTRESOURCEA(icon_id_), IMAGE_ICON, size, size, LR_SHARED);
      if (icon) SendMessageA(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
  }
  Form_Load();
}

void Form::Show() {
  // A second Show would put the form on the stack twice and make it its own owner.
  if (on_show_) return;
  if (!hwnd_ && !create()) return;
  if (!hwnd_) return;  // Form_Load discarded it again

  // Shown over the innermost form, which takes no input until this one goes.
  Form* over = detail::innermost();
  owner_ = over ? over->hwnd_ : nullptr;
  // A window kept since an earlier Show may still belong to another form, or to none.
  if (GetWindow(hwnd_, GW_OWNER) != owner_) {
    SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  }
  // Set before the loop runs, since enable_owner does nothing without it.
  on_show_ = true;
  detail::push(this);
  if (owner_) EnableWindow(owner_, FALSE);
  Form_Activate();
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);

  // The window test comes first, as Unload leaves hwnd_ null.
  detail::pump_until([this] { return !hwnd_ || !IsWindowVisible(hwnd_); });

  detail::pop(this);
  // Hide and Unload have done this already; it counts when the window went away by another route.
  enable_owner();
  on_show_ = false;
  if (owner_ && IsWindow(owner_)) SetActiveWindow(owner_);
  owner_ = nullptr;
}

// The owner is enabled again before this form disappears, so that the system
// hands the activation back to it and not to another program's window.
void Form::enable_owner() {
  if (on_show_ && owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
}

void Form::Hide() {
  if (!hwnd_) return;
  enable_owner();
  ShowWindow(hwnd_, SW_HIDE);
}

void Form::Unload() {
  if (!hwnd_) return;
  // Runs while the window still exists, so the handler can read the controls.
  Form_Unload();
  enable_owner();
  destroy_window();
}

void Form::destroy_window() {
  if (hwnd_) {
    HWND gone = hwnd_;
    // Cleared before the call, so that code run by messages during the destruction finds the form
    // already unloaded.
    hwnd_ = nullptr;
    DestroyWindow(gone);
  }
  // Fonts and brush go after the window that used them. All of this can run again without harm:
  // the list is emptied and the handles are set to null.
  for (HFONT font : fonts_) DeleteObject(font);
  fonts_.clear();
  if (own_brush_) {
    DeleteObject(own_brush_);
    own_brush_ = nullptr;
  }
}

COLORREF Form::back_rgb() const {
  // With the flag set, the low byte is an index for GetSysColor; otherwise the value is the colour
  // itself.
  if (back_colour_ & kSystemColourFlag) return GetSysColor(static_cast<int>(back_colour_ & 0xFF));
  return back_colour_;
}

HBRUSH Form::back_brush() {
  // System brushes belong to the system and must not be deleted, so they are not put in
  // own_brush_.
  if (back_colour_ & kSystemColourFlag) return GetSysColorBrush(static_cast<int>(back_colour_ & 0xFF));
  if (!own_brush_) own_brush_ = CreateSolidBrush(back_colour_);
  return own_brush_;
}

void Form::press(CommandButton* button) {
  if (button && button->enabled()) raise(button->Click);
}

void Form::command(int id, int code) {
  // IsDialogMessage turns Esc into IDCANCEL and Enter without a default button into IDOK. A
  // control with either id would therefore not get its notifications.
  if (id == IDCANCEL) {  // Esc
    press(cancel_button_);
    return;
  }
  if (id == IDOK) return;  // Enter on a form without a default button
  if (Control* c = control(id)) c->notify(code);
}

INT_PTR CALLBACK Form::dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    form = reinterpret_cast<Form*>(lp);
    SetWindowLongPtrA(hwnd, DWLP_USER, lp);
    form->initialise(hwnd);
    return TRUE;
  }
  // Before WM_INITDIALOG the window holds no form pointer yet, so the form being created stands
  // in.
  if (!form) form = g_creating;
  if (!form) return FALSE;
  // The last message of a window: the link to the form is cut, while this call still uses the
  // pointer read above.
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(hwnd, DWLP_USER, 0);
  return form->handle(hwnd, msg, wp, lp);
}

INT_PTR Form::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      command(LOWORD(wp), HIWORD(wp));
      return TRUE;
    case WM_CLOSE:
      // The frame's close discards the form; a form under another takes no input.
      if (hwnd == hwnd_ && IsWindowEnabled(hwnd_)) Unload();
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
      // For the colour messages a dialog procedure returns the brush itself, not TRUE.
      return reinterpret_cast<INT_PTR>(back_brush());
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, back_rgb());
      return reinterpret_cast<INT_PTR>(back_brush());
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      Control* c = control(static_cast<int>(mis->CtlID));
      return c && c->measure_item(hwnd, *mis);
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      Control* c = control(static_cast<int>(dis->CtlID));
      return c && c->draw_item(*dis);
    }
  }
  return FALSE;
}

}  // namespace forms
