// The main form: the tool list, the selected tool's description, Select and Close.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"
#include "utilpick.rh"

// Ties each control to its dialog id as a member. It keeps no copy of the selection: the handlers
// read it from lstTools whenever they need it.
class FrmMain : public forms::Form {
 public:
  FrmMain();

 protected:
  void Form_Load() override;

 private:
  void lstTools_Click();
  void lstTools_DblClick();
  void cmdSelect_Click();
  void cmdCancel_Click();
  void RunSelectedTool();

  forms::Label Label1{*this, ID_Label1};
  forms::Label lblChooseTool{*this, ID_lblChooseTool};
  forms::ListBox lstTools{*this, ID_lstTools};
  forms::CommandButton cmdSelect{*this, ID_cmdSelect};
  forms::CommandButton cmdCancel{*this, ID_cmdCancel};
  forms::Label lblDescripHdr{*this, ID_lblDescripHdr};
  forms::Label lblDescrip{*this, ID_lblDescrip};
};

// The one instance, defined in frmMain.cpp and handed to forms::run by WinMain.
extern FrmMain frmMain;
