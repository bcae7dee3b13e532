/*
 * Turns the parameters and the task code into a batch file and starts it. The order is driver
 * check, value checks, formatting, writing, start, and each step returns 0 on failure, so a
 * refused value leaves an earlier batch file as it was. Both the dialog and the command-line mode
 * come through here and must have set the design file and the task code first.
 */
#include "grafront/launch.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/batch_files.h"
#include "common/batch_value.h"
#include "common/front_end_state.h"
#include "common/piddrv_call.h"
#include "common/process_start.h"
#include "grafront/grafront_state.h"
#include "grafront/graphics_batch.h"

namespace {

bool with_project() { return front_end.use_default_project == 0; }

PiddrvCall driver_call() {
  return {front_end.bin_dir.data(),  param(PARAM_DESIGN_FILE), "GRAPHICS",
          param(PARAM_PROJECT),      param(PARAM_REFDATA_PATH), param(PARAM_LANGUAGE),
          grafront.task_code.data(), param(PARAM_EXE_PATH),     param(PARAM_RESOURCE_PATH)};
}

// The driver takes each value of its call as one word; a graphics project's
// settings stand in set lines, where blanks are harmless.
bool values_allowed() {
  const char* words[] = {front_end.bin_dir.data(),  param(PARAM_DESIGN_FILE),
                         param(PARAM_PROJECT),      param(PARAM_REFDATA_PATH),
                         param(PARAM_LANGUAGE),     grafront.task_code.data(),
                         param(PARAM_EXE_PATH),     param(PARAM_RESOURCE_PATH)};
  for (const char* word : words) {
    if (!check_batch_value(word, BATCH_WORD)) return false;
  }
  if (with_project()) {
    for (int i = 0; i < GPR_SET_LINES; ++i) {
      if (!check_batch_value(front_end.gpr[i].data())) return false;
    }
  }
  return true;
}

}  // namespace

int launch_graphics_driver() {
  if (!driver_present("piddrv.bat")) {
    show_message(grafront.boxes, MSG_DRIVER_MISSING, MSG_BATCH_CAPTION, BOX_FAILURE);
    return 0;
  }
  // Has to precede the checks and the call: an empty value would leave no word, and the driver
  // would take each later value one place too early.
  dash_blank_slots(front_end.params);  // in memory only: ntparams.dat keeps the empty values
  if (!values_allowed()) return 0;
  if (!format_piddrv_call(driver_call(), grafront.command_line)) {
    show_call_too_long("piddrv.bat");
    return 0;
  }
  const std::string name = graphics_batch_name(grafront.task_code.data());
  std::snprintf(grafront.batch_path.data(), grafront.batch_path.size(), "%s\\%s",
                front_end.bin_dir.data(), name.c_str());
  std::string text =
      graphics_batch_text(grafront.command_line.data(), with_project() ? &front_end.gpr : nullptr);
  if (DWORD code = write_batch_file(grafront.batch_path.data(), text); code != ERROR_SUCCESS) {
    show_system_error(code, MSG_CREATE_PROCESS_CAPTION);
    return 0;
  }
  // command_line is used again here for the "cmd /c" line, so the batch text had to be built from
  // the driver call before this.
  return start_batch_file(name.c_str(), grafront.command_line, grafront.process_info,
                          ChildWait::ten_seconds);
}
