/*
 * Wires the buttons: OK runs the derived class's handler, Cancel hides the form. Each load sets
 * the help file and fills the combo box.
 */
#include "project_dialog.h"

#include "forms/application.h"
#include "recent_projects.h"

ProjectDialog::ProjectDialog(int template_id, const char* help_file, forms::Form& (*help)())
    : Form(template_id), help_file_(help_file) {
  set_default_button(cmdOK);
  set_cancel_button(cmdCancel);
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { Hide(); };
  // Captures the accessor by value; it is called only at the click.
  cmdHelp.Click = [help] { help().Show(); };
}

void ProjectDialog::Form_Load() {
  forms::set_help_file(help_file_);
  FillProjectCombo(cbProject);
}

// F1 opens this dialog's help file whichever dialog was loaded last.
void ProjectDialog::Form_Activate() { forms::set_help_file(help_file_); }
