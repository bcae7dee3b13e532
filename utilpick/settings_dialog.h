// What the two settings dialogs (AlwaysOnTop, SetFormScale) share: a settings
// set of two variables in cfgdat.bat, read at Load and saved by OK, and the row
// of OK, Cancel and Help. Neither has a cancel button: Esc does nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

struct SettingsSet {
  std::array<std::string, 2> names;
  std::array<std::string, 2> values;
  std::array<std::int16_t, 2> found{};
  std::string path;
};

class SettingsDialog : public forms::Form {
 public:
  SettingsDialog(int template_id, int ok_id, int cancel_id, int help_id, forms::Form& (*help)());

 protected:
  void Form_Load() override;
  // The two variables, in index order.
  virtual std::array<std::string, 2> variable_names() const = 0;
  // Load: the set as read; result is ReadSetValues's.
  virtual void show_values(const SettingsSet& set, std::int16_t result) = 0;
  // OK: the values to save; false (after its own box) when one cannot be written.
  virtual bool values_to_save(std::array<std::string, 2>& values) = 0;

  SettingsSet load_set_;
  SettingsSet ok_set_;

 private:
  void Command1_Click();
  void fill_names(SettingsSet& set) const;

  forms::CommandButton Command1;
  forms::CommandButton Command2;
  forms::CommandButton Command3;
};
