// options: the workstation's default options. Shows and checks the five paths
// and the language that the other front ends and the product's batch files
// use, stores them in ntparams.dat and writes qarn2dini.bat. It takes no
// command line.
#include <windows.h>

#include "common/frame.h"
#include "options/options_dialog.h"
#include "options/options_state.h"
#include "qarnmount.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  options.instance = instance;
  run_front_end_dialog(instance, "OPTIONS", options_dialog_proc);
  // However the dialog ended: the mounts that checking and browsing made.
  return QARNMOUNT_unmount_all();
}
