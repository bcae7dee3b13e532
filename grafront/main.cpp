// grafront: starts the product's graphics-only application for one design
// file. With a design file on the command line it goes straight to the launch;
// without one it asks for the task, the design file and a graphics project in
// its dialog.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "common/batch_files.h"
#include "common/command_words.h"
#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"
#include "grafront/graphics_batch.h"
#include "grafront/graphics_dialog.h"
#include "grafront/grafront_state.h"
#include "grafront/launch.h"
#include "qarnmount.h"

namespace {

// Command-line mode: the design file as typed, no graphics project, nothing
// resolved, mounted or stored. 0 to end with, or -1 to go on to the launch.
int take_command_line_design(std::string_view design) {
  if (design.size() >= PARAM_SIZE) {
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text,
                  "The design file name on the command line is longer than %u characters.",
                  static_cast<unsigned>(PARAM_SIZE - 1));
    show_text(grafront.boxes, text, MSG_DESIGN_FILE_CAPTION, BOX_FAILURE);
    return 0;
  }
  if (!file_readable(std::string(design).c_str())) {
    show_message(grafront.boxes, MSG_DESIGN_FILE_REQUIRED, MSG_DESIGN_FILE_CAPTION, BOX_FAILURE);
    return 0;
  }
  if (!load_params()) return 1;
  set_slot(front_end.params[PARAM_DESIGN_FILE], design);
  // No task is chosen here: a .pfd design file is a PFD diagram, any other a P&ID.
  set_task_code(command_line_task(design));
  return -1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  grafront.instance = instance;
  std::string_view design = first_word(command_tail(GetCommandLineA()), " ,;");

  if (!design.empty()) {
    int code = take_command_line_design(design);
    if (code >= 0) return code;
    launch_graphics_driver();
    return 0;
  }
  if (!run_front_end_dialog(instance, "GRAFRONT", graphics_dialog_proc)) return 0;
  if (!front_end.launch_requested) {
    QARNMOUNT_unmount_all();
    return 0;
  }
  // The mounts made while the dialog ran stay for the graphics application;
  // when nothing was started they are released.
  if (!launch_graphics_driver()) QARNMOUNT_unmount_all();
  return 0;
}
