// The base of every control object: a control of a form's template, addressed
// by its id. The object lives as long as its form; the window it stands for
// exists only while the form is loaded (hwnd() is null otherwise).
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

class Form;

// An event handler; an empty one is not called.
using Event = std::function<void()>;
inline void raise(const Event& event) {
  if (event) event();
}

struct Font {
  std::string face;
  double points = 8.25;
  bool bold = false;
};

class Control {
 public:
  Control(Form& form, int id);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int id() const { return id_; }
  Form& form() const { return form_; }
  HWND hwnd() const;
  bool enabled() const;
  void set_enabled(bool enabled);
  void set_focus();
  // The control's own font in place of the form's; kept, and set again each
  // time the form's window is made.
  void set_font(const Font& font);

 protected:
  friend class Form;
  // The form's window was made: the control's window exists, Form_Load has not run.
  virtual void created() {}
  // A WM_COMMAND notification from the control.
  virtual void notify(int /*code*/) {}
  // Owner-drawn controls.
  virtual bool measure_item(HWND /*dialog*/, MEASUREITEMSTRUCT& /*mis*/) { return false; }
  virtual bool draw_item(const DRAWITEMSTRUCT& /*dis*/) { return false; }

  LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
  std::string window_text() const;
  void set_window_text(std::string_view text);

 private:
  void apply_font();

  Form& form_;
  int id_;
  std::optional<Font> font_;
};

}  // namespace forms
