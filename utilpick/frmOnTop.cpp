// AlwaysOnTop: whether the product's graphics and database forms stay on top,
// GRAPHICS_TOP and DATABASE_TOP in cfgdat.bat.
#include "help_forms.h"
#include "portable/set_lines.h"
#include "settings_dialog.h"
#include "tool_forms.h"
#include "utilpick.rh"

namespace {

class FrmOnTop : public SettingsDialog {
 public:
  FrmOnTop() : SettingsDialog(FRM_ONTOP, ID_ontop_Command1, ID_ontop_Command2, ID_ontop_Command3, frmOnTopHelp) {}

 protected:
  std::array<std::string, 2> variable_names() const override { return {"GRAPHICS_TOP", "DATABASE_TOP"}; }

  // No is chosen only for a value found and other than YES.
  void show_values(const SettingsSet& set, std::int16_t result) override {
    for (size_t i = 0; i < 2; ++i) {
      bool no = result == 0 && set.found[i] == kSetFound && set.values[i] != "YES";
      (no ? *pairs_[i].no : *pairs_[i].yes).set_value(true);
    }
  }

  bool values_to_save(std::array<std::string, 2>& values) override {
    for (size_t i = 0; i < 2; ++i) values[i] = pairs_[i].yes->value() ? "YES" : "NO";
    return true;
  }

 private:
  struct Pair {
    forms::OptionButton* yes;
    forms::OptionButton* no;
  };
  forms::OptionButton btnGraphicsYes{*this, ID_ontop_btnGraphicsYes};
  forms::OptionButton btnGraphicsNo{*this, ID_ontop_btnGraphicsNo};
  forms::OptionButton btnDatabaseYes{*this, ID_ontop_btnDatabaseYes};
  forms::OptionButton btnDatabaseNo{*this, ID_ontop_btnDatabaseNo};
  Pair pairs_[2] = {{&btnGraphicsYes, &btnGraphicsNo}, {&btnDatabaseYes, &btnDatabaseNo}};
};

}  // namespace

forms::Form& frmOnTop() {
  static FrmOnTop form;
  return form;
}
