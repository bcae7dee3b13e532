// PLACEHOLDERS for the two settings dialogs, which are still to be built: each is
// a form captioned with the dialog's name, holding a text field and a Cancel
// button that hides it, so that the main form's Select has a dialog to open.
// When a dialog is built, its accessor moves to that dialog's own file and its
// line here goes.
#include <string>
#include <utility>

#include "forms/controls.h"
#include "tool_forms.h"
#include "utilpick.rh"

namespace {

class PlaceholderForm : public forms::Form {
 public:
  explicit PlaceholderForm(std::string name) : Form(FRM_PLACEHOLDER), name_(std::move(name)) {
    set_cancel_button(cmdCancel);
    cmdCancel.Click = [this] { Hide(); };
  }

 protected:
  void Form_Load() override { set_caption(name_); }

 private:
  std::string name_;
  forms::TextBox txtNote{*this, ID_placeholderNote};
  forms::CommandButton cmdCancel{*this, ID_placeholderCancel};
};

}  // namespace

forms::Form& frmOnTop() { static PlaceholderForm form("frmOnTop"); return form; }
forms::Form& frmFSF() { static PlaceholderForm form("frmFSF"); return form; }
