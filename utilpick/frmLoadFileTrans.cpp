/*
 * Lets the user pick an input file, an output file, a unit and a project, and starts ldfprep.bat
 * with them. Both file sides run the same code: a drive change goes through the follower to the
 * directory list, a directory change refills the file list and the name box, and a click on a file
 * completes the name. OK reads only the name boxes, so a typed name counts as much as a picked
 * one.
 */
#include "frmLoadFileTrans.h"

#include <string>

#include "commands.h"
#include "forms/application.h"
#include "help_forms.h"
#include "recent_projects.h"
#include "tool_forms.h"

namespace {

constexpr const char* kHelpFile = "ldfpp.hlp";
constexpr const char* kTitle = "Prepare Load File";

// "D:\data" gains a backslash, "D:\" stays as it is, and an empty path becomes "\".
std::string with_backslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

// The handlers capture this, so a side must stay at its address for as long as its controls live;
// it is built in place as a member of the form.
FrmLoadFileTrans::FileSide::FileSide(forms::Form& form, int txt, int files_id, int dir_id, int drive_id)
    : txtFile(form, txt), files(form, files_id), dir(form, dir_id), drive(form, drive_id) {
  dir.Change = [this] { dir_Change(); };
  files.Click = [this] { files_Click(); };
  drive.Change = [this] { follower.changed(); };
  follower.reset_target = [] { return program_directory(); };
  follower.report = [](const std::string& name) {
    forms::MsgBox("Drive " + name + " is not available.  Resetting to application default drive",
                  MB_OK | MB_ICONSTOP, "Error Selecting Drive");
  };
}

// Brings the file list and the name box in line with the directory list before the user has
// changed anything.
void FrmLoadFileTrans::FileSide::load() {
  files.set_path(dir.path());
  txtFile.set_text(with_backslash(dir.path()));
}

void FrmLoadFileTrans::FileSide::dir_Change() {
  files.set_path(dir.path());
  txtFile.set_text(with_backslash(dir.path()));
}

void FrmLoadFileTrans::FileSide::files_Click() {
  std::string name = files.file_name();
  // Without a selected file the box keeps its text. With "C:\data" and "run.dat" it gets
  // "C:\data\run.dat".
  if (!name.empty()) txtFile.set_text(with_backslash(files.path()) + name);
}

FrmLoadFileTrans::FrmLoadFileTrans() : Form(FRM_LOADFILETRANS) {
  set_default_button(cmdOK);
  set_cancel_button(cmdCancel);
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { Hide(); };
  cmdHelp.Click = [] { ldfpphelp().Show(); };
}

void FrmLoadFileTrans::Form_Load() {
  forms::set_help_file(kHelpFile);
  input_.load();
  output_.load();
  rbMolFraction.set_value(true);
  FillProjectCombo(cbProject);
}

// F1 opens this dialog's help file whichever dialog was loaded last.
void FrmLoadFileTrans::Form_Activate() { forms::set_help_file(kHelpFile); }

// The weight percent button is not asked: "4" is what remains when the other three are off.
const char* FrmLoadFileTrans::unit_code() const {
  if (rbMolFraction.value()) return "1";
  if (rbMolPercent.value()) return "2";
  if (rbWtFraction.value()) return "3";
  return "4";
}

void FrmLoadFileTrans::cmdOK_Click() {
  std::string project = cbProject.text();
  std::string input = input_.txtFile.text();
  std::string output = output_.txtFile.text();
  if (!command_values_allowed({{"project name", project, true},
                               {"input file name", input, true},
                               {"output file name", output, true},
                               {"program directory", program_directory(), true}},
                              kTitle) ||
      !command_file_present("ldfprep.bat", false, kTitle)) {
    return;
  }
  // The batch file takes its arguments by position: project, input, output, unit. The check above
  // keeps blanks out of them, which would shift the later ones.
  std::string line = program_file("ldfprep.bat") + " " + project + " " + input + " " + output + " " + unit_code();
  // The project is recorded only once the command has started.
  if (start_command(line, SW_SHOWNORMAL, kTitle)) RememberProject(project);
}

forms::Form& frmLoadFileTrans() {
  static FrmLoadFileTrans form;
  return form;
}
