#include <windows.h>
#include <commdlg.h>

#include <string>

#include "common/fileopen_ids.h"
#include "common/kept_current_dir.h"
#include "common/picked_path.h"
#include "common/pickers.h"

namespace {

// The picker's dialog description, filled anew on every call.
OPENFILENAMEA directory_dialog;

}  // namespace

UINT_PTR CALLBACK directory_hook_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // OK pressed: a dummy name lets the dialog's own OK accept the folder. The
  // dialog keeps the current directory at the folder it shows; a name that
  // stands there (a subfolder PATH) would be opened instead.
  if (message == WM_COMMAND && wparam == IDOK) {
    char shown[MAX_PATH] = {};
    DWORD n = GetCurrentDirectoryA(sizeof shown, shown);
    std::string folder = n > 0 && n < sizeof shown ? std::string(shown, n) : std::string(".");
    if (folder.back() != '\\') folder += '\\';
    std::string name = picker_dummy_name([&](std::string_view candidate) {
      return GetFileAttributesA((folder + std::string(candidate)).c_str()) !=
             INVALID_FILE_ATTRIBUTES;
    });
    SetDlgItemTextA(dialog, FILEOPEN_NAME_EDIT, name.c_str());
  }
  return FALSE;
}

int browse_for_directory(HWND owner, HINSTANCE instance, std::span<char> folder,
                         const char* initial_dir) {
  PickerName name{};
  name[0] = '*';
  PickerTitle title{};

  directory_dialog = OPENFILENAMEA{};
  directory_dialog.lStructSize = sizeof directory_dialog;
  directory_dialog.hwndOwner = owner;
  directory_dialog.hInstance = instance;
  directory_dialog.nFilterIndex = 0;
  directory_dialog.lpstrFile = name.data();
  directory_dialog.nMaxFile = static_cast<DWORD>(name.size());
  directory_dialog.lpstrFileTitle = title.data();
  directory_dialog.nMaxFileTitle = static_cast<DWORD>(title.size());
  directory_dialog.lpstrInitialDir = initial_dir;
  directory_dialog.lpstrTitle = "Directory Path";
  directory_dialog.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                           OFN_NOREADONLYRETURN | OFN_NOCHANGEDIR;
  directory_dialog.lpfnHook = directory_hook_proc;
  directory_dialog.lpTemplateName = "FILEOPEN";

  BOOL chosen;
  {
    KeptCurrentDirectory kept;
    chosen = GetOpenFileNameA(&directory_dialog);
  }
  if (!chosen) {
    CommDlgExtendedError();  // Cancel or a failure of the dialog alike
    return 0;
  }
  // The folder is cut in the picker's own buffer; the caller's takes it only
  // when it fits whole.
  name.back() = '\0';
  auto chosen_folder = folder_of_picked_name(name.data());
  if (!chosen_folder || !copy_picked(*chosen_folder, folder)) return 0;
  return chosen;
}
