// A form: one dialog template with its event handlers, shown modally.
//
// The window is made, and Form_Load runs, the first time the form is shown.
// Hiding a form keeps its window and its controls as the user left them; closing
// it from its window frame discards the window, so the next showing makes and
// loads it anew. Forms shown over each other nest: only the innermost takes
// input, and each Show returns when its form is hidden or discarded.
//
// Control ids in a form's template start at 100: IDOK and IDCANCEL belong to the
// dialog manager (Enter and Esc).
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Control;
class CommandButton;
[[noreturn]] void End();  // forms/application.h
[[noreturn]] void End(int exit_code);

class Form {
 public:
  // template_id names the DIALOGEX resource in the program's resources.
  explicit Form(int template_id);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Shows the form modally over the innermost form on show, loading it first
  // when it is not loaded, and returns once it is hidden or discarded. A form
  // that is already on show is not shown a second time.
  void Show();
  // Hides the form: its Show returns, its window and controls stay as they are.
  void Hide();
  // Discards the window (Form_Unload runs first), as closing it from its frame
  // does; the next Show makes and loads it anew.
  void Unload();

  bool loaded() const { return hwnd_ != nullptr; }
  bool on_show() const { return on_show_; }
  HWND hwnd() const { return hwnd_; }
  std::string caption() const;
  void set_caption(std::string_view text);

 protected:
  // Form_Load runs once the window and its controls exist, before the form first
  // appears; Form_Unload when the window is about to be discarded.
  virtual void Form_Load() {}
  virtual void Form_Unload() {}
  // Form_Activate runs each time the form is shown, after Form_Load on the first.
  virtual void Form_Activate() {}

  // Enter presses the default button. Esc presses the cancel button, and does
  // nothing on a form that has none.
  void set_default_button(CommandButton& button) { default_button_ = &button; }
  void set_cancel_button(CommandButton& button) { cancel_button_ = &button; }
  // The face of the form and of its labels, frames and option buttons: an RGB
  // colour, or a system colour given by system_colour(COLOR_...).
  void set_back_colour(COLORREF colour) { back_colour_ = colour; }
  // The ICON resource shown in the form's caption and task bar button.
  void set_icon(int icon_id) { icon_id_ = icon_id; }
  static constexpr COLORREF system_colour(int index) {
    return kSystemColourFlag | static_cast<COLORREF>(index);
  }

 private:
  friend class Control;
  friend void End();
  friend void End(int exit_code);

  static constexpr COLORREF kSystemColourFlag = 0x80000000u;

  static INT_PTR CALLBACK dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool create();
  void initialise(HWND hwnd);
  void command(int id, int code);
  void press(CommandButton* button);
  void destroy_window();
  void enable_owner();
  HBRUSH back_brush();
  COLORREF back_rgb() const;
  Control* control(int id) const;
  void add_control(Control* control);
  void remove_control(Control* control);
  void keep_font(HFONT font) { fonts_.push_back(font); }

  int template_id_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;  // the form this one is shown over
  bool on_show_ = false;
  CommandButton* default_button_ = nullptr;
  CommandButton* cancel_button_ = nullptr;
  COLORREF back_colour_ = system_colour(COLOR_WINDOW);
  int icon_id_ = 0;
  HBRUSH own_brush_ = nullptr;
  std::map<int, Control*> controls_;
  std::vector<HFONT> fonts_;  // fonts set on controls, freed with the window
};

}  // namespace forms
