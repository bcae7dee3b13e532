#include "dbfront/db_dialog.h"

#include "common/dialog_project_list.h"
#include "common/field_text.h"
#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"
#include "dbfront/dbfront_ids.h"
#include "dbfront/dbfront_state.h"

namespace {

// WM_LOAD_PARAMS: the parameters, the last project, the task and the list.
INT_PTR load_dialog(HWND dialog) {
  WaitCursor cursor;
  if (!load_params()) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  SetDlgItemTextA(dialog, IDC_PROJECT, param(PARAM_PROJECT));
  CheckRadioButton(dialog, IDC_TASK_KVT, IDC_TASK_PFD, IDC_TASK_PID);

  load_project_list(dialog, IDC_PROJECT, dbfront.boxes);
  return TRUE;
}

const char* checked_task(HWND dialog) {
  if (IsDlgButtonChecked(dialog, IDC_TASK_PID) == BST_CHECKED) return "PID";
  if (IsDlgButtonChecked(dialog, IDC_TASK_PFD) == BST_CHECKED) return "PFD";
  return "IN";
}

// OK: any project text that fits is taken, also an empty one; the launch
// follows the loop.
INT_PTR take_ok(HWND dialog) {
  WaitCursor cursor;
  if (!take_field_text(dialog, IDC_PROJECT, front_end.params[PARAM_PROJECT], "project")) {
    return TRUE;
  }
  set_task_code(checked_task(dialog));
  return save_and_end_front_dialog(dialog, cursor);
}

}  // namespace

INT_PTR CALLBACK db_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // everything waits for WM_LOAD_PARAMS
    case WM_LOAD_PARAMS:
      return load_dialog(dialog);
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          return take_ok(dialog);
        case IDCANCEL:
          end_front_dialog(dialog, 0);
          return TRUE;
        case IDC_HELP_BUTTON:
          show_front_help(DBFRONT_HELP_CONTEXT);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
