// IndexCells: indexes the cell libraries of one directory with indexme.bat.
#include "commands.h"
#include "help_forms.h"
#include "path_dialog.h"
#include "tool_forms.h"

namespace {

const PathDialog::Texts kTexts = {"indexme.hlp", "Index Cells", "Drive ", " is not available.  Resetting to default drive",
                                  "Drive Selection Error", indexmehelp};

class FrmIndexme : public PathDialog {
 public:
  FrmIndexme() : PathDialog(FRM_INDEXME, kTexts) {}

 protected:
  // The program directory is checked like the typed path, since it becomes part of the same line
  // and a blank in it would split the command.
  void start(const std::string& path) override {
    if (!command_values_allowed({{"path", path}, {"program directory", program_directory(), true}}, kTexts.title) ||
        !command_file_present("indexme.bat", false, kTexts.title)) {
      return;
    }
    // With "C:\bin" and "D:\cells" the line is "cmd /c C:\bin\indexme.bat D:\cells"; SW_HIDE keeps
    // the console window out of sight.
    start_command("cmd /c " + program_file("indexme.bat") + " " + path, SW_HIDE, kTexts.title);
  }
};

}  // namespace

forms::Form& frmIndexme() {
  static FrmIndexme form;
  return form;
}
