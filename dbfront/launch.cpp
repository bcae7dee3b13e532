#include "dbfront/launch.h"

#include <windows.h>

#include <cstdio>

#include "common/batch_files.h"
#include "common/batch_value.h"
#include "common/front_end_state.h"
#include "dbfront/dbfront_state.h"
#include "dbfront/driver_command.h"

namespace {

DriverValues driver_values() {
  return {front_end.bin_dir.data(), param(PARAM_PROJECT),  param(PARAM_REFDATA_PATH),
          param(PARAM_LANGUAGE),    dbfront.task_code.data(), param(PARAM_EXE_PATH),
          param(PARAM_RESOURCE_PATH)};
}

// Every value of the call must be one that the batch line takes as it stands,
// and each arrives as one word of the driver's arguments: none may hold a blank.
bool values_allowed() {
  const char* values[] = {front_end.bin_dir.data(), param(PARAM_PROJECT),
                          param(PARAM_REFDATA_PATH), param(PARAM_LANGUAGE),
                          dbfront.task_code.data(),  param(PARAM_EXE_PATH),
                          param(PARAM_RESOURCE_PATH)};
  for (const char* value : values) {
    if (!check_batch_value(value, BATCH_WORD)) return false;
  }
  return true;
}

// pidd.bat: exactly the command's characters, no line end.
bool write_pidd_bat(const char* command) {
  std::snprintf(dbfront.batch_path.data(), dbfront.batch_path.size(), "%s\\pidd.bat",
                front_end.bin_dir.data());
  return write_batch_file(dbfront.batch_path.data(), command, FILE_ATTRIBUTE_TEMPORARY) ==
         ERROR_SUCCESS;
}

}  // namespace

int launch_database_driver(ChildWait wait) {
  if (!driver_present("piddrv.bat")) {
    show_message(dbfront.boxes, MSG_DRIVER_MISSING, MSG_BATCH_CAPTION, BOX_FAILURE);
    return 0;
  }
  dash_blank_slots(front_end.params);  // in memory only: ntparams.dat keeps the empty values
  if (!values_allowed()) return 0;
  if (!format_driver_command(driver_values(), dbfront.command_line)) {
    show_call_too_long("piddrv.bat");
    return 0;
  }
  if (!write_pidd_bat(dbfront.command_line.data())) {
    show_message(dbfront.boxes, MSG_PIDD_WRITE_ERROR, MSG_BATCH_CAPTION, BOX_FAILURE);
    return 0;
  }
  return start_batch_file("pidd.bat", dbfront.command_line, dbfront.process_info, wait);
}
