/*
 * Fills the list with a directory's files, which are read before the old entries are cleared, so a
 * failure leaves both the list and path_ as they were.
 */
#include "forms/file_system_lists.h"
#include "forms/fs_paths.h"

namespace forms {

void FileListBox::created() {
  path_.clear();
  set_path(".");
}

bool FileListBox::set_path(std::string_view text) {
  if (!hwnd()) return false;
  auto full = fs::resolve_directory(text);
  if (!full) return false;
  auto names = fs::files(*full);
  if (!names) return false;
  path_ = *full;
  send(WM_SETREDRAW, FALSE);
  clear();
  for (const auto& name : *names) add_item(name);
  send(WM_SETREDRAW, TRUE);
  InvalidateRect(hwnd(), nullptr, TRUE);
  return true;
}

}  // namespace forms
