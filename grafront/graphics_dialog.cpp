/*
 * Routes the dialog's messages: WM_LOAD_PARAMS fills the controls from front_end.params, and
 * WM_COMMAND is handed on by control id. OK resolves the design file, puts it in its parameter
 * slot and ends the dialog through save_and_end_front_dialog; WinMain starts the launch only after
 * that. The task exists just as a radio button until OK turns it into the task code that the
 * launch reads.
 */
#include "grafront/graphics_dialog.h"

#include "common/field_text.h"
#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"
#include "common/path_resolve.h"
#include "common/pickers.h"
#include "grafront/gpr_list.h"
#include "grafront/grafront_ids.h"
#include "grafront/grafront_state.h"

namespace {

bool pid_checked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_TASK_PID) == BST_CHECKED; }

// WM_LOAD_PARAMS: the parameters, the design file, the task and the list.
INT_PTR load_dialog(HWND dialog) {
  WaitCursor cursor;
  if (!load_params()) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  SetDlgItemTextA(dialog, IDC_DESIGN_FILE, param(PARAM_DESIGN_FILE));
  // PID is checked at every load, whatever task was used last.
  CheckRadioButton(dialog, IDC_TASK_PID, IDC_TASK_PFD, IDC_TASK_PID);
  fill_gpr_list(dialog);
  return TRUE;
}

// OK: the design file's directory must resolve; the file is stored with the
// local directory, the edit keeps what was typed.
INT_PTR take_ok(HWND dialog) {
  WaitCursor cursor;
  set_task_code(pid_checked(dialog) ? "PID" : "PFD");
  if (!take_field_text(dialog, IDC_DESIGN_FILE, grafront.design_text, "design file")) {
    return TRUE;
  }
  // Works on design_text in place: "gnode:/designs/plant.pfd" becomes the node's local
  // "...\designs\plant.pfd", the form stored below.
  if (!resolve_file_path(grafront.design_text)) {
    show_message(grafront.boxes, MSG_DESIGN_FILE_MISSING, MSG_DATA_ENTRY_CAPTION, BOX_NOTICE);
    return TRUE;
  }
  set_slot(front_end.params[PARAM_DESIGN_FILE], grafront.design_text.data());
  save_and_end_front_dialog(dialog, cursor);
  return TRUE;
}

// Browse: the edit's text as the picker's starting place.
void browse(HWND dialog) {
  // GetDlgItemTextA cuts a text that is too long without a word; here it only gives the picker a
  // starting place, while OK reads the edit through take_field_text.
  GetDlgItemTextA(dialog, IDC_DESIGN_FILE, grafront.design_text.data(),
                  static_cast<int>(grafront.design_text.size()));
  ParamSlot chosen{};
  if (browse_for_file(dialog, grafront.instance, chosen, grafront.design_text.data(),
                      pid_checked(dialog) ? "*.pid;*.dgn" : "*.pfd;*.dgn")) {
    SetDlgItemTextA(dialog, IDC_DESIGN_FILE, chosen.data());
  }
}

INT_PTR command(HWND dialog, WPARAM wparam) {
  switch (LOWORD(wparam)) {
    case IDOK:
      return take_ok(dialog);
    case IDCANCEL:
      end_front_dialog(dialog, 0);
      return TRUE;
    case IDC_HELP_BUTTON:
      show_front_help(GRAFRONT_HELP_CONTEXT);
      return TRUE;
    case IDC_BROWSE:
      browse(dialog);
      return TRUE;
    case IDC_GPR_LIST:
      // Windows sends LBN_SELCHANGE for the user's choice, not for a selection set by
      // LB_SETCURSEL.
      if (HIWORD(wparam) == LBN_SELCHANGE) {
        WaitCursor cursor;
        take_selected_project(dialog);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK graphics_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // everything waits for WM_LOAD_PARAMS
    case WM_LOAD_PARAMS:
      return load_dialog(dialog);
    case WM_COMMAND:
      return command(dialog, wparam);
    default:
      return FALSE;
  }
}
