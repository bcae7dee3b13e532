// The drive, directory and file list boxes. None changes the program's current
// directory: each only shows a place and tells its form when the user moves.
//
// In the template (forms/styles.rh gives the styles):
//   DriveListBox  COMBOBOX  FORMS_DRIVELISTBOX
//   DirListBox    LISTBOX   FORMS_DIRLISTBOX
//   FileListBox   LISTBOX   FORMS_FILELISTBOX
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"

namespace forms {

// The machine's drives; it starts at the drive of the current directory.
class DriveListBox : public Control {
 public:
  using Control::Control;
  Event Change;  // another drive was chosen, by the user or by set_drive

  // The chosen drive as the list names it: "c:", "c: [label]", "x: [\\server\share]".
  std::string drive() const;
  // Chooses the drive of the text's first character ("c", "C:\dir" ...); false,
  // with nothing changed, when the machine has no such drive.
  bool set_drive(std::string_view text);

 protected:
  void created() override;
  void notify(int code) override;

 private:
  int index_of(char letter) const;
  std::string entry(int index) const;
  void choose(int index);
  void fill();
  int current_ = -1;
};

// A directory with its ancestors above it and its subdirectories below; it
// starts at the current directory. A double click on an entry moves there.
class DirListBox : public Control {
 public:
  using Control::Control;
  Event Change;  // the path changed, by the user or by set_path

  // The directory shown: a full path, with a final backslash only at a root.
  const std::string& path() const { return path_; }
  // Moves to a directory, or to a drive's current directory ("c:", "c: [label]");
  // relative paths start at the current directory. False, with nothing changed,
  // when it cannot be reached.
  bool set_path(std::string_view text);
  // The entries as shown, top to bottom: the root ("C:\"), the names of the
  // directories on the path, then the subdirectories.
  int list_count() const { return static_cast<int>(entries_.size()); }
  std::string list(int index) const;

 protected:
  void created() override;
  void notify(int code) override;
  bool measure_item(HWND dialog, MEASUREITEMSTRUCT& mis) override;
  bool draw_item(const DRAWITEMSTRUCT& dis) override;

 private:
  struct Entry {
    std::string name;
    std::string path;
    int depth;
    bool open;  // on the path (the directory shown or one above it)
  };
  bool show(const std::string& full);
  std::string path_;
  std::vector<Entry> entries_;
};

// The files of a directory (not its subdirectories, nor hidden or system files),
// sorted by name; it starts at the current directory.
class FileListBox : public ListBox {
 public:
  using ListBox::ListBox;

  const std::string& path() const { return path_; }
  // Shows the files of a directory (as DirListBox::set_path takes it), read
  // afresh even when it is the one shown; false, unchanged, when unreadable.
  bool set_path(std::string_view text);
  // The selected file's name; empty when none is selected.
  std::string file_name() const { return text(); }

 protected:
  void created() override;

 private:
  std::string path_;
};

}  // namespace forms
