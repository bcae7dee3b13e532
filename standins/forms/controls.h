// The plain controls of a form: labels, text boxes, command buttons, list and
// combo boxes and option buttons. Indexes count from 0; -1 is "no entry".
#pragma once
#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

class Label : public Control {
 public:
  using Control::Control;
  std::string caption() const { return window_text(); }
  void set_caption(std::string_view text) { set_window_text(text); }
};

class TextBox : public Control {
 public:
  using Control::Control;
  std::string text() const { return window_text(); }
  void set_text(std::string_view text) { set_window_text(text); }
};

class CommandButton : public Control {
 public:
  using Control::Control;
  Event Click;

 protected:
  void notify(int code) override;
};

class ListBox : public Control {
 public:
  using Control::Control;
  Event Click;     // the selection changed (by the user or by set_list_index)
  Event DblClick;  // an entry was double-clicked

  void add_item(std::string_view text);
  void clear();
  int list_count() const;
  std::string list(int index) const;
  int list_index() const;
  // Selects an entry (-1: none) and raises Click.
  void set_list_index(int index);
  // The selected entry's text; empty when none is selected.
  std::string text() const;

 protected:
  void notify(int code) override;
};

// An editable combo box: a text field with a drop-down list of entries.
class ComboBox : public Control {
 public:
  using Control::Control;
  void add_item(std::string_view text);
  void clear();
  int list_count() const;
  std::string list(int index) const;
  std::string text() const { return window_text(); }
  void set_text(std::string_view text) { set_window_text(text); }
};

// One of a group of exclusive option buttons (a group starts at WS_GROUP).
class OptionButton : public Control {
 public:
  using Control::Control;
  bool value() const;
  // Selecting a button clears the others of its group.
  void set_value(bool selected);
};

}  // namespace forms
