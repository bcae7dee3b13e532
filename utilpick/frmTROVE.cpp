// TROVE: starts the product's TROVE interface; the project reaches it as the
// last line of projname.dat.
#include <string>

#include "commands.h"
#include "help_forms.h"
#include "project_dialog.h"
#include "recent_projects.h"
#include "tool_forms.h"

namespace {

constexpr const char* kTitle = "TROVE Inteface";

// The chosen project is not on the command line, which carries only the program directory.
class FrmTROVE : public ProjectDialog {
 public:
  FrmTROVE() : ProjectDialog(FRM_TROVE, "TROVE.hlp", trovehelp) {}

 protected:
  void cmdOK_Click() override {
    std::string project = cbProject.text();
    if (!command_values_allowed({{"project name", project}, {"program directory", program_directory(), true}},
                                kTitle) ||
        !command_file_present("trove2d", true, kTitle)) {
      return;
    }
    // Must come before the start, since the started program takes the project from what is
    // recorded here.
    RememberProject(project);
    // trove2d has no extension here, so cmd is needed to resolve it to a file.
    start_command("cmd /c " + program_file("trove2d") + " " + program_directory(), SW_SHOWNORMAL, kTitle);
  }
};

}  // namespace

forms::Form& frmTROVE() {
  static FrmTROVE form;
  return form;
}
