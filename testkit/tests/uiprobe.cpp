// uiprobe: a small program for the UI driver's own tests.
//   uiprobe msgbox <style hex> <caption> <text>   shows a box; exit code = the answer
//   uiprobe dialog <out file>                     shows a dialog; its state goes to the file
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set by main before the dialog opens, because record has no other way to learn where the state
// goes.
std::string out_path;

// Writes the dialog's state as six lines, the way it was closed first. The radio value is 1 for
// control 104, 2 for 105 and 0 when neither is checked. It runs before EndDialog, so the file is
// closed by the time the process can exit.
void record(HWND dlg, const char* how) {
  char name[256] = {}, combo[256] = {}, sel[256] = {}, dbl[256] = {};
  GetDlgItemTextA(dlg, 101, name, sizeof name);
  GetDlgItemTextA(dlg, 102, combo, sizeof combo);
  GetDlgItemTextA(dlg, 106, sel, sizeof sel);
  GetDlgItemTextA(dlg, 108, dbl, sizeof dbl);
  int radio = IsDlgButtonChecked(dlg, 104) ? 1 : IsDlgButtonChecked(dlg, 105) ? 2 : 0;
  if (FILE* f = std::fopen(out_path.c_str(), "w")) {
    std::fprintf(f, "%s\nname=%s\ncombo=%s\nlist=%s\ndouble=%s\nradio=%d\n", how, name, combo, sel,
                 dbl, radio);
    std::fclose(f);
  }
}

INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(dlg, 102, CB_ADDSTRING, 0, (LPARAM) "gamma");
      SendDlgItemMessageA(dlg, 102, CB_ADDSTRING, 0, (LPARAM) "alpha");
      SendDlgItemMessageA(dlg, 102, CB_ADDSTRING, 0, (LPARAM) "beta");
      SendDlgItemMessageA(dlg, 103, LB_ADDSTRING, 0, (LPARAM) "one");
      SendDlgItemMessageA(dlg, 103, LB_ADDSTRING, 0, (LPARAM) "two");
      SendDlgItemMessageA(dlg, 103, LB_ADDSTRING, 0, (LPARAM) "three");
      CheckRadioButton(dlg, 104, 105, 104);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          record(dlg, "ok");
          EndDialog(dlg, IDOK);
          return TRUE;
        // Escape and the system menu's Close both arrive here, since the dialog manager turns each
        // into an IDCANCEL command.
        case IDCANCEL:
          record(dlg, "cancel");
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case 103: {
          char buf[64] = {};
          // LB_GETCURSEL gives -1 when nothing is selected; buf then stays empty. The longest
          // entry added above is "three", which fits easily.
          int i = (int)SendDlgItemMessageA(dlg, 103, LB_GETCURSEL, 0, 0);
          if (i >= 0) SendDlgItemMessageA(dlg, 103, LB_GETTEXT, i, (LPARAM)buf);
          // Each kind of notification has its own label, so a double click leaves the text of the
          // click before it readable in 106.
          if (HIWORD(wp) == LBN_DBLCLK) {
            SetDlgItemTextA(dlg, 108, (std::string("double ") + buf).c_str());
          } else if (HIWORD(wp) == LBN_SELCHANGE) {
            SetDlgItemTextA(dlg, 106, (std::string("click ") + buf).c_str());
          }
          return TRUE;
        }
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// The style is read as hex, so "2004" becomes 0x2004, MB_TASKMODAL with MB_YESNO. The exit code is
// the pressed button's id, or the value given to EndDialog; an unknown or incomplete command line
// gives 2.
int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "msgbox") == 0) {
    UINT style = static_cast<UINT>(std::strtoul(argv[2], nullptr, 16));
    return MessageBoxA(nullptr, argv[4], argv[3], style);
  }
  if (argc >= 3 && std::strcmp(argv[1], "dialog") == 0) {
    out_path = argv[2];
    return static_cast<int>(DialogBoxParamA(GetModuleHandleA(nullptr), "PROBE", nullptr, probe_proc, 0));
  }
  return 2;
}
