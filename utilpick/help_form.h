// A help form: a static page about one tool on a white face, its title beside
// a small picture, the body paragraphs, the legend of the dialog's three
// buttons, and "&Cancel Help", which only hides it. The button is neither a
// default nor a cancel button: Enter and Esc do nothing here.
#pragma once
#include <array>
#include <string_view>

#include "forms/controls.h"
#include "forms/form.h"
#include "utilpick.rh"

struct HelpPage {
  std::string_view caption;
  std::string_view title;
  std::string_view ok_row;                    // what the dialog's OK does
  std::array<std::string_view, 4> paragraphs;  // the unused ones empty
  int bold_paragraph = -1;                    // the one paragraph in bold type, if any
};

class HelpForm : public forms::Form {
 public:
  explicit HelpForm(const HelpPage& page);

 protected:
  void Form_Load() override;

 private:
  void lay_out();

  const HelpPage& page_;
  forms::Label lblTitle{*this, ID_help_lblTitle};
  std::array<forms::Label, 4> lblParagraph{{{*this, ID_help_lblParagraph1},
                                             {*this, ID_help_lblParagraph2},
                                             {*this, ID_help_lblParagraph3},
                                             {*this, ID_help_lblParagraph4}}};
  forms::Label lblButtons{*this, ID_help_lblButtons};
  std::array<forms::Label, 3> lblRow{{{*this, ID_help_lblRow1}, {*this, ID_help_lblRow2}, {*this, ID_help_lblRow3}}};
  forms::CommandButton Command1{*this, ID_help_Command1};
};
