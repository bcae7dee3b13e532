// The frame that the four front ends share: one modeless dialog from the
// program's template under the program's own message loop, its slow start-up
// work deferred to WM_LOAD_PARAMS, and the pieces every dialog procedure uses.
#pragma once
#include <windows.h>

// Posted once to the dialog after it has been shown and painted.
inline constexpr UINT WM_LOAD_PARAMS = WM_USER + 100;

// Controls that every front-end dialog has.
inline constexpr int IDC_HELP_BUTTON = 3;  // OK and Cancel are IDOK and IDCANCEL

// The WinHelp file of all four programs.
inline constexpr char HELP_FILE[] = "rdbref.hlp";

// Creates the dialog from the template, shows it, lets it paint, posts
// WM_LOAD_PARAMS and runs the message loop until WM_QUIT. OK, Cancel and Help
// reach dialog_proc only once WM_LOAD_PARAMS has been handled. Gives 0, with nothing
// shown, when the dialog cannot be created; 1 once the loop has ended.
int run_front_end_dialog(HINSTANCE instance, const char* template_name, DLGPROC dialog_proc);

// The wait cursor while slow work runs; the previous cursor comes back when
// this ends, unless keep() was called (OK leaves it for the launch).
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() {
    if (restore_) SetCursor(previous_);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void keep() { restore_ = false; }

 private:
  HCURSOR previous_;
  bool restore_ = true;
};

// Ends the dialog: closes a help window the program opened, destroys the
// dialog, ends the message loop and sets launch_requested.
void end_front_dialog(HWND dialog, int launch);
// Ends the dialog while it starts up (its parameters could not be loaded, or
// the user declined to go on): nothing is launched.
void abandon_front_dialog(HWND dialog);
// The Help button: the help file at the program's context, or message 505.
void show_front_help(UINT context);
// The end of OK once the fields are in the parameter table: saves them and
// ends the dialog for the launch (TRUE, with the wait cursor kept), or, when
// they cannot be saved, leaves the dialog open (FALSE).
INT_PTR save_and_end_front_dialog(HWND dialog, WaitCursor& cursor);
