#include "settings_dialog.h"

#include "forms/application.h"
#include "modSetLines.h"
#include "text_file.h"

namespace {

constexpr const char* kConfigFile = "cfgdat.bat";

}  // namespace

SettingsDialog::SettingsDialog(int template_id, int ok_id, int cancel_id, int help_id, forms::Form& (*help)())
    : Form(template_id), Command1(*this, ok_id), Command2(*this, cancel_id), Command3(*this, help_id) {
  set_default_button(Command1);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Hide(); };
  Command3.Click = [help] { help().Show(); };
}

void SettingsDialog::fill_names(SettingsSet& set) const {
  set.names = variable_names();
  set.path = kConfigFile;
}

void SettingsDialog::Form_Load() {
  fill_names(load_set_);
  std::int16_t result = ReadSetValues(load_set_.names, load_set_.values, load_set_.path, load_set_.found);
  show_values(load_set_, result);
}

// The save: every setting line of the two names rewritten, a line appended for
// a name that had none, all in one replacement of cfgdat.bat. A failure is
// reported and leaves the file as it was and the dialog open.
void SettingsDialog::Command1_Click() {
  fill_names(ok_set_);
  if (!values_to_save(ok_set_.values)) return;
  SetLinesError error;
  if (SaveSetValues(ok_set_.names, ok_set_.values, ok_set_.path, ok_set_.found, &error)) {
    forms::MsgBox("The settings could not be saved in " + std::string(kConfigFile) + ".\n" + error.file + ": " +
                      system_error_text(error.code),
                  MB_OK | MB_ICONSTOP, caption());
    return;
  }
  Hide();
}
