// The layout that IndexCells (frmIndexme) and MakeSchemaList share: a path box
// with directory and drive lists that start at the delivered reference data
// (line 3 of ntparams.dat), and OK, Cancel and Help.
#pragma once
#include <string>

#include "drive_follower.h"
#include "forms/controls.h"
#include "forms/file_system_lists.h"
#include "forms/form.h"
#include "utilpick.rh"

class PathDialog : public forms::Form {
 public:
  struct Texts {
    const char* help_file;
    const char* title;           // for this dialog's boxes
    const char* drive_message;   // before and after the drive's name
    const char* drive_message_end;
    const char* drive_title;
    forms::Form& (*help)();
  };
  PathDialog(int template_id, const Texts& texts);

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  // OK: starts the dialog's command with the path box's text.
  virtual void start(const std::string& path) = 0;

  const Texts& texts_;
  std::string DefaultPath;

  forms::TextBox txtPath{*this, ID_path_txtPath};
  forms::DirListBox dirPath{*this, ID_path_dirPath};
  forms::DriveListBox drivePath{*this, ID_path_drivePath};
  forms::CommandButton Command1{*this, ID_path_Command1};
  forms::CommandButton Command2{*this, ID_path_Command2};
  forms::CommandButton Command3{*this, ID_path_Command3};

 private:
  bool go_to_default_path();
  DriveFollower follower_{drivePath, dirPath};
};
