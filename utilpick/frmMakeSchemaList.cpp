// MakeSchemaList: writes SCHEMA.LST for the reference data with mkschlst.
#include "commands.h"
#include "help_forms.h"
#include "path_dialog.h"
#include "tool_forms.h"

namespace {

const PathDialog::Texts kTexts = {"mkschlst.hlp", "Make Schema List", "Drive ", " not available.  Resetting to default drive.",
                                  "Error Selecting Drive", mkschlsthelp};

class FrmMakeSchemaList : public PathDialog {
 public:
  FrmMakeSchemaList() : PathDialog(FRM_MAKESCHEMALIST, kTexts) {}

 protected:
  // The file is looked for with the extensions of PATHEXT because the command is named without
  // one; cmd then resolves the same bare name.
  void start(const std::string& path) override {
    if (!command_values_allowed({{"path", path}, {"program directory", program_directory(), true}}, kTexts.title) ||
        !command_file_present("mkschlst", true, kTexts.title)) {
      return;
    }
    // The program directory comes first and the chosen path second: with "C:\bin" and "D:\ref" the
    // line is "cmd /c C:\bin\mkschlst C:\bin D:\ref".
    start_command("cmd /c " + program_file("mkschlst") + " " + program_directory() + " " + path, SW_SHOWNORMAL,
                  kTexts.title);
  }
};

}  // namespace

forms::Form& frmMakeSchemaList() {
  static FrmMakeSchemaList form;
  return form;
}
