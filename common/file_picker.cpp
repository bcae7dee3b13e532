/*
 * Shows the system's file-open dialog with a filter and starting name built from the caller's
 * pattern, and copies the chosen name out once the dialog has succeeded.
 */
#include <windows.h>
#include <commdlg.h>

#include "common/filter_list.h"
#include "common/kept_current_dir.h"
#include "common/picked_path.h"
#include "common/pickers.h"

int browse_for_file(HWND owner, HINSTANCE, std::span<char> path, const char* initial_dir,
                    const char* pattern) {
  FilterList filter{};
  PickerName name{};
  if (!prepare_file_filter(pattern, filter, name)) return 0;
  PickerTitle title{};

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.data();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrFileTitle = title.data();
  dialog.nMaxFileTitle = static_cast<DWORD>(title.size());
  dialog.lpstrInitialDir = initial_dir;
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

  BOOL result;
  {
    // Lives in its own block so that the directory is back before the result is looked at.
    KeptCurrentDirectory kept;
    result = GetOpenFileNameA(&dialog);
  }
  name.back() = '\0';
  // Cancel, a dialog error and an empty name all give 0 with path untouched.
  if (result != 1 || name[0] == '\0') {
    CommDlgExtendedError();
    return 0;
  }
  if (!copy_picked(name.data(), path)) return 0;
  return result;
}
