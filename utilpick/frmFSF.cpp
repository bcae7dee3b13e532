// SetFormScale: the horizontal and vertical scale factors of the product's
// Panelyx forms, XFORMSCALE and YFORMSCALE in cfgdat.bat.
#include "common/batch_chars.h"
#include "forms/application.h"
#include "help_forms.h"
#include "portable/set_lines.h"
#include "settings_dialog.h"
#include "tool_forms.h"
#include "utilpick.rh"

namespace {

// Shown for a factor that cannot be read from the file.
constexpr const char* kDefault = "1.00";

// Supplies the names, the display and the check for two scale factors. Index 0 is X and index 1 is
// Y in the names, the boxes and the saved values alike, so a change of order must be made in all
// of them.
class FrmFSF : public SettingsDialog {
 public:
  FrmFSF() : SettingsDialog(FRM_FSF, ID_fsf_Command1, ID_fsf_Command2, ID_fsf_Command3, frmFSFHelp) {}

 protected:
  std::array<std::string, 2> variable_names() const override { return {"XFORMSCALE", "YFORMSCALE"}; }

  void show_values(const SettingsSet& set, std::int16_t result) override {
    forms::TextBox* boxes[] = {&xScaleFactor, &yScaleFactor};
    // The default stands in when the read failed as a whole (result not 0) or when just this
    // variable was not found, so one box can show a stored value while the other shows 1.00. A
    // value that was found but is empty is shown empty.
    for (size_t i = 0; i < 2; ++i) {
      boxes[i]->set_text(result == 0 && set.found[i] == kSetFound ? set.values[i] : std::string(kDefault));
    }
  }

  // The texts as typed, when cfgdat.bat can carry them: the product runs it.
  bool values_to_save(std::array<std::string, 2>& values) override {
    // These follow the order of values, so that the box names the factor that was refused.
    const char* what[] = {"X scale factor", "Y scale factor"};
    values = {xScaleFactor.text(), yScaleFactor.text()};
    for (size_t i = 0; i < 2; ++i) {
      if (!batch_value_allowed(values[i])) {
        forms::MsgBox("The " + std::string(what[i]) + " \"" + values[i] +
                          "\" cannot be written into cfgdat.bat: it may hold no double quote, no control character "
                          "and none of & | < > ^ %.",
                      MB_OK | MB_ICONSTOP, caption());
        // The first refused text ends the check, so one box appears even if both are unfit.
        return false;
      }
    }
    return true;
  }

 private:
  forms::TextBox xScaleFactor{*this, ID_fsf_xScaleFactor};
  forms::TextBox yScaleFactor{*this, ID_fsf_yScaleFactor};
};

}  // namespace

forms::Form& frmFSF() {
  static FrmFSF form;
  return form;
}
