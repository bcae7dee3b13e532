// MSCode: makes a project's schemas compatible with Querybay, with mscode.bat.
#include <string>

#include "commands.h"
#include "help_forms.h"
#include "forms/application.h"
#include "project_dialog.h"
#include "recent_projects.h"
#include "tool_forms.h"

namespace {

constexpr const char* kTitle = "MSCode";

// Takes the project from the dialog's combo box and passes it to mscode.bat as its only argument.
class FrmMSCode : public ProjectDialog {
 public:
  FrmMSCode() : ProjectDialog(FRM_MSCODE, "mscode.hlp", mscodehelp) {}

 protected:
  void cmdOK_Click() override { RunMSCode(); }

 private:
  // An empty project is refused before anything is recorded.
  void RunMSCode() {
    std::string project = cbProject.text();
    // This test has its own message, so the project is not marked as required in the check below.
    // The box's answer is not used: OK and Cancel both lead back to the dialog.
    if (project.empty()) {
      forms::MsgBox("Please define a project number.", MB_OKCANCEL, "Qarn 2D Tools - MSCode");
      return;
    }
    if (!command_values_allowed({{"project name", project}, {"program directory", program_directory(), true}},
                                kTitle) ||
        !command_file_present("mscode.bat", false, kTitle)) {
      return;
    }
    // Recorded after both checks but before the start, so the project stays recorded even if the
    // start fails.
    RememberProject(project);
    start_command(program_file("mscode.bat") + " " + project, SW_SHOWNORMAL, kTitle);
  }
};

}  // namespace

forms::Form& frmMSCode() {
  static FrmMSCode form;
  return form;
}
