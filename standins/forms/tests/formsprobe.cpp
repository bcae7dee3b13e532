// formsprobe: three nested forms and the layer's controls, for the layer's tests.
// Its labels and text boxes show what the forms saw, so that a test reads the
// events off the screen as a user would.
#include <windows.h>

#include <string>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/file_system_lists.h"
#include "forms/form.h"
#include "formsprobe.rh"

namespace {

// The innermost form names no cancel button, so Esc has nothing to press here and only cmdBack
// hides it.
class ProbeInner : public forms::Form {
 public:
  ProbeInner() : Form(PROBE_INNER) {
    cmdBack.Click = [this] { Hide(); };
  }
  forms::CommandButton cmdBack{*this, ID_cmdBack};
};

// The forms are globals, so their objects outlive each showing and a hidden form can return with
// its window. They are defined innermost first, because each outer form's handler names the form
// it opens.
ProbeInner frmInner;

// The middle form passes each choice along a chain: a new drive sets the directory list, whose
// Change shows the path and sets the file list. The outcome of cmdGo and cmdDrive goes to
// lblResult.
class ProbeDialog : public forms::Form {
 public:
  ProbeDialog() : Form(PROBE_DIALOG) {
    set_cancel_button(cmdHide);
    cmdHide.Click = [this] { Hide(); };
    // Show returns only when the inner form has gone, so this handler is still running while that
    // form takes input.
    cmdInner.Click = [] { frmInner.Show(); };
    cmdHelpFile.Click = [this] { forms::set_help_file(txtName.text()); };
    cmdPickC.Click = [this] { optC.set_value(true); };
    dirProbe.Change = [this] {
      txtPath.set_text(dirProbe.path());
      filProbe.set_path(dirProbe.path());
    };
    drvProbe.Change = [this] {
      lblDrive.set_caption(drvProbe.drive());
      if (!dirProbe.set_path(drvProbe.drive())) txtPath.set_text("drive failed");
    };
    filProbe.Click = [this] { txtFile.set_text(filProbe.file_name()); };
    cmdGo.Click = [this] { lblResult.set_caption(dirProbe.set_path(txtGo.text()) ? "went" : "refused"); };
    cmdDrive.Click = [this] {
      lblResult.set_caption(drvProbe.set_drive(txtGo.text()) ? "drive ok" : "drive refused");
    };
  }

 protected:
  void Form_Load() override {
    // The count belongs to the form object and not to its window, so it goes on after a discard:
    // the second window shows "loads 2".
    ++loads_;
    lblLoads.set_caption("loads " + std::to_string(loads_));
    optB.set_value(true);
    txtPath.set_text(dirProbe.path());
    lblDrive.set_caption(drvProbe.drive());
  }

 private:
  int loads_ = 0;
  forms::Label lblLoads{*this, ID_lblLoads};
  forms::TextBox txtName{*this, ID_txtName};
  forms::CommandButton cmdInner{*this, ID_cmdInner};
  forms::CommandButton cmdHide{*this, ID_cmdHide};
  forms::CommandButton cmdHelpFile{*this, ID_cmdHelpFile};
  forms::OptionButton optA{*this, ID_optA};
  forms::OptionButton optB{*this, ID_optB};
  forms::OptionButton optC{*this, ID_optC};
  forms::CommandButton cmdPickC{*this, ID_cmdPickC};
  forms::DriveListBox drvProbe{*this, ID_drvProbe};
  forms::DirListBox dirProbe{*this, ID_dirProbe};
  forms::FileListBox filProbe{*this, ID_filProbe};
  forms::TextBox txtPath{*this, ID_txtPath};
  forms::TextBox txtFile{*this, ID_txtFile};
  forms::TextBox txtGo{*this, ID_txtGo};
  forms::CommandButton cmdGo{*this, ID_cmdGo};
  forms::Label lblResult{*this, ID_lblResult};
  forms::CommandButton cmdDrive{*this, ID_cmdDrive};
  forms::Label lblDrive{*this, ID_lblDrive};
};

ProbeDialog frmDialog;

class ProbeMain : public forms::Form {
 public:
  ProbeMain() : Form(PROBE_MAIN) {
    set_default_button(cmdOpen);
    set_cancel_button(cmdClose);
    // The caption is set only after Show returns, so "back" marks the moment when the dialog was
    // hidden or discarded.
    cmdOpen.Click = [this] {
      frmDialog.Show();
      lblEvents.set_caption("back");
    };
    cmdClose.Click = [] { forms::End(); };
    cmdAsk.Click = [this] {
      // The answer is shown as its number: Yes is 6 and No is 7.
      int answer = forms::MsgBox("Probe question", MB_YESNO, "Probe");
      lblEvents.set_caption("answer " + std::to_string(answer));
    };
    lstItems.Click = [this] { lblEvents.set_caption("click " + lstItems.text()); };
    lstItems.DblClick = [this] { lblEvents.set_caption("double " + lstItems.text()); };
  }

 protected:
  void Form_Load() override {
    lstItems.add_item("one");
    lstItems.add_item("two");
    lstItems.add_item("three");
    // Indexes start at 0, so this selects "two". The selection raises Click, and lblEvents reads
    // "click two" before the user has done anything.
    lstItems.set_list_index(1);
  }

 private:
  forms::Label lblEvents{*this, ID_lblEvents};
  forms::CommandButton cmdOpen{*this, ID_cmdOpen};
  forms::CommandButton cmdClose{*this, ID_cmdClose};
  forms::CommandButton cmdAsk{*this, ID_cmdAsk};
  forms::ListBox lstItems{*this, ID_lstItems};
};

ProbeMain frmMain;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { forms::run(frmMain); }
