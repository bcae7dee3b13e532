// PrepLoadFile: the input and output file, the concentration units and the
// project for ldfprep.bat.
#pragma once
#include "drive_follower.h"
#include "forms/controls.h"
#include "forms/file_system_lists.h"
#include "forms/form.h"
#include "utilpick.rh"

class FrmLoadFileTrans : public forms::Form {
 public:
  FrmLoadFileTrans();

 protected:
  void Form_Load() override;
  void Form_Activate() override;

 private:
  // One side of the dialog: a name box with its file, directory and drive lists.
  struct FileSide {
    FileSide(forms::Form& form, int txt, int files, int dir, int drive);
    forms::TextBox txtFile;
    forms::FileListBox files;
    forms::DirListBox dir;
    forms::DriveListBox drive;
    DriveFollower follower{drive, dir};
    void load();
    void dir_Change();
    void files_Click();
  };

  void cmdOK_Click();
  const char* unit_code() const;

  FileSide input_{*this, ID_ldf_txtInputFile, ID_ldf_filesInput, ID_ldf_dirInput, ID_ldf_driveInput};
  FileSide output_{*this, ID_ldf_txtOutputFile, ID_ldf_filesOutput, ID_ldf_dirOutput, ID_ldf_driveOutput};
  forms::OptionButton rbMolFraction{*this, ID_ldf_rbMolFraction};
  forms::OptionButton rbMolPercent{*this, ID_ldf_rbMolPercent};
  forms::OptionButton rbWtFraction{*this, ID_ldf_rbWtFraction};
  forms::OptionButton rbWtPercent{*this, ID_ldf_rbWtPercent};
  forms::ComboBox cbProject{*this, ID_ldf_cbProject};
  forms::CommandButton cmdOK{*this, ID_ldf_cmdOK};
  forms::CommandButton cmdCancel{*this, ID_ldf_cmdCancel};
  forms::CommandButton cmdHelp{*this, ID_ldf_cmdHelp};
};
