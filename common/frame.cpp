#include "common/frame.h"

#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"

namespace {

// One message to the dialog's keyboard handling, else to its window.
void dispatch(MSG& msg) {
  if (!IsDialogMessageA(front_end.main_dialog, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void close_help() { WinHelpA(GetFocus(), nullptr, HELP_QUIT, 0); }

// The program's own dialog procedure, behind the frame's (one dialog a process).
DLGPROC program_dialog_proc = nullptr;
// Until WM_LOAD_PARAMS has been handled the fields are not filled: an OK then
// would save slots that were never loaded. The start-up's own boxes run their
// message loops meanwhile, so a posted command would otherwise get through.
bool loaded = false;

bool is_frame_command(WPARAM wparam) {
  const int id = LOWORD(wparam);
  return id == IDOK || id == IDCANCEL || id == IDC_HELP_BUTTON;
}

INT_PTR CALLBACK frame_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && !loaded && is_frame_command(wparam)) return TRUE;  // ignored
  if (message != WM_LOAD_PARAMS) return program_dialog_proc(dialog, message, wparam, lparam);
  const INT_PTR result = program_dialog_proc(dialog, message, wparam, lparam);
  loaded = true;
  return result;
}

}  // namespace

int run_front_end_dialog(HINSTANCE instance, const char* template_name, DLGPROC dialog_proc) {
  program_dialog_proc = dialog_proc;
  loaded = false;
  HWND dialog = CreateDialogParamA(instance, template_name, nullptr, frame_dialog_proc, 0);
  if (!dialog) return 0;
  front_end.main_dialog = dialog;
  ShowWindow(dialog, SW_SHOW);
  SetFocus(dialog);

  // Paint the dialog before the slow start-up work.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return 1;
    dispatch(msg);
  }
  PostMessageA(dialog, WM_LOAD_PARAMS, 0, 0);
  front_end.launch_requested = 0;

  while (GetMessageA(&msg, nullptr, 0, 0) > 0) dispatch(msg);
  return 1;
}

void end_front_dialog(HWND dialog, int launch) {
  close_help();
  DestroyWindow(dialog);
  PostQuitMessage(0);
  front_end.launch_requested = launch;
}

void abandon_front_dialog(HWND dialog) {
  DestroyWindow(dialog);
  PostQuitMessage(0);
  front_end.launch_requested = 0;
}

void show_front_help(UINT context) {
  if (!WinHelpA(GetFocus(), HELP_FILE, HELP_CONTEXT, context)) {
    static MessageBuffers boxes;
    show_message(boxes, MSG_HELP_MISSING, MSG_HELP_CAPTION, BOX_NOTICE);
  }
}

INT_PTR save_and_end_front_dialog(HWND dialog, WaitCursor& cursor) {
  if (!save_params()) return FALSE;  // the cursor comes back; the dialog stays
  cursor.keep();
  end_front_dialog(dialog, 1);
  return TRUE;
}
