// dbfront: starts the product's database application for one project. With a
// project name on the command line it starts the driver at once and waits for
// it; without one it asks for the project and the task in its dialog.
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "common/command_words.h"
#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"
#include "dbfront/db_dialog.h"
#include "dbfront/dbfront_state.h"
#include "dbfront/launch.h"
#include "qarnmount.h"

namespace {

// Command-line mode: the parameters and the named project, task "PID".
bool take_command_line_project(std::string_view project) {
  if (!load_params()) return false;
  if (!set_slot(front_end.params[PARAM_PROJECT], project)) {
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text,
                  "The project name on the command line is longer than %u characters.",
                  static_cast<unsigned>(PARAM_SIZE - 1));
    show_text(dbfront.boxes, text, MSG_BATCH_CAPTION, BOX_FAILURE);
    return false;
  }
  set_task_code("PID");
  front_end.launch_requested = 1;
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  dbfront.instance = instance;
  std::string_view project = first_word(command_tail(GetCommandLineA()), " ,\t\n");

  ChildWait wait = ChildWait::ten_seconds;
  if (!project.empty()) {
    wait = ChildWait::until_ended;
    if (!take_command_line_project(project)) return 0;
  } else {
    if (!run_front_end_dialog(instance, "DBFRONT", db_dialog_proc)) return 0;
    QARNMOUNT_unmount_all();
  }

  if (front_end.launch_requested) launch_database_driver(wait);
  return 0;
}
