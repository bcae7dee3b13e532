// The layout that MSCode and TROVE share: a project combo box with the recent
// projects, and OK, Cancel and Help.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"
#include "utilpick.rh"

class ProjectDialog : public forms::Form {
 public:
  ProjectDialog(int template_id, const char* help_file, forms::Form& (*help)());

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  virtual void cmdOK_Click() = 0;

  forms::ComboBox cbProject{*this, ID_proj_cbProject};
  forms::CommandButton cmdOK{*this, ID_proj_cmdOK};
  forms::CommandButton cmdCancel{*this, ID_proj_cmdCancel};
  forms::CommandButton cmdHelp{*this, ID_proj_cmdHelp};

 private:
  const char* help_file_;
};
