// vaultfront: starts the product's archive and retrieval of a project's
// database. It asks for the project in its dialog, stores it in ntparams.dat
// and starts the archive driver with the workstation's paths, the language and
// the project-list location. The command line is ignored.
#include <windows.h>

#include "common/frame.h"
#include "common/front_end_state.h"
#include "qarnmount.h"
#include "vaultfront/launch.h"
#include "vaultfront/vault_dialog.h"
#include "vaultfront/vaultfront_state.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  vaultfront.instance = instance;
  if (!run_front_end_dialog(instance, "VAULTFRONT", vault_dialog_proc)) return 0;
  QARNMOUNT_unmount_all();
  if (front_end.launch_requested) launch_archive_driver();
  return 0;
}
