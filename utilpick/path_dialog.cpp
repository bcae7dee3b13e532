#include "path_dialog.h"

#include <cctype>

#include "forms/application.h"
#include "portable/text_lines.h"
#include "text_file.h"

namespace {

// Line 3 of the parameter file: the delivered reference data path.
bool read_refdata_path(std::string& line) {
  std::string text;
  if (read_text_file("ntparams.dat", text)) return false;
  auto lines = split_lines(text);
  if (lines.size() < 3) return false;
  line = lines[2];
  return true;
}

bool on_drive(const std::string& path, const std::string& other) {
  return path.size() >= 2 && other.size() >= 2 && path[1] == ':' && other[1] == ':' &&
         std::tolower(static_cast<unsigned char>(path[0])) == std::tolower(static_cast<unsigned char>(other[0]));
}

}  // namespace

PathDialog::PathDialog(int template_id, const Texts& texts) : Form(template_id), texts_(texts) {
  set_default_button(Command1);
  set_cancel_button(Command2);
  Command1.Click = [this] { start(txtPath.text()); };
  Command2.Click = [this] { Hide(); };
  Command3.Click = [this] { texts_.help().Show(); };
  dirPath.Change = [this] { txtPath.set_text(dirPath.path()); };
  drivePath.Change = [this] { follower_.changed(); };
  follower_.reset_target = [this] { return DefaultPath; };
  follower_.report = [this](const std::string& drive) {
    forms::MsgBox(std::string(texts_.drive_message) + drive + texts_.drive_message_end, MB_OK | MB_ICONSTOP,
                  texts_.drive_title);
  };
}

bool PathDialog::go_to_default_path() {
  std::string line;
  if (!read_refdata_path(line)) return false;
  DefaultPath = line + "\\exd\\qarn2d\\rdb";
  // The drive list takes the drive letter; its Change moves the directory list there.
  if (!drivePath.set_drive(DefaultPath) || !on_drive(dirPath.path(), DefaultPath)) return false;
  return dirPath.set_path(DefaultPath);
}

void PathDialog::Form_Load() {
  forms::set_help_file(texts_.help_file);
  DefaultPath.clear();
  follower_.quiet = true;  // no box while loading: the lists stay where they can
  go_to_default_path();
  follower_.quiet = false;
  txtPath.set_text(dirPath.path());
}

// F1 opens this dialog's help file whichever dialog was loaded last.
void PathDialog::Form_Activate() { forms::set_help_file(texts_.help_file); }
