#include "vaultfront/launch.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/batch_files.h"
#include "common/batch_value.h"
#include "common/front_end_state.h"
#include "common/params.h"
#include "vaultfront/archive_command.h"
#include "vaultfront/archive_location.h"
#include "vaultfront/vaultfront_state.h"

namespace {

// The location in single quotes, a blank and the text, as an error box
// captioned "Directory Path problem".
void show_location_problem(const char* location, const char* text) {
  char shown[PARAM_SIZE + 2 * MESSAGE_SIZE];
  std::snprintf(shown, sizeof shown, "'%s' %s", location, text);
  show_text(vaultfront.boxes, shown, MSG_PATH_CAPTION, BOX_FAILURE);
}

// The project-list location as the driver takes it, node and path; one that
// cannot be given to it is refused with its box.
bool take_location() {
  char computer[NODE_NAME_SIZE] = {};
  DWORD size = sizeof computer;
  if (!GetComputerNameA(computer, &size)) {
    show_system_error(GetLastError(), MSG_BATCH_CAPTION);
    return false;
  }
  const char* location = param(PARAM_PROJ_FILE_DIR);
  switch (split_archive_location(location, std::string_view(computer, size), vaultfront.proj_node,
                                 vaultfront.proj_path)) {
    case LocationCheck::ok:
      return true;
    case LocationCheck::not_defined:
      show_message(vaultfront.boxes, MSG_PROJ_FILE_UNDEFINED, MSG_BATCH_CAPTION, BOX_FAILURE);
      return false;
    case LocationCheck::malformed:
      load_message(MSG_PATH_SYNTAX, vaultfront.boxes.text);
      show_location_problem(location, vaultfront.boxes.text.data());
      return false;
    case LocationCheck::too_long:
      show_location_problem(location,
                            "is too long: with its closing separator its path would be longer "
                            "than 255 characters.");
      return false;
  }
  return false;
}

ArchiveValues archive_values() {
  return {front_end.bin_dir.data(),      param(PARAM_EXE_PATH),        param(PARAM_RESOURCE_PATH),
          param(PARAM_LANGUAGE),         vaultfront.proj_path.data(), vaultfront.proj_node.data(),
          param(PARAM_PROJECT)};
}

// Every value reaches the command interpreter as one word: the driver's path
// (the command) and its six arguments.
bool values_allowed() {
  const ArchiveValues v = archive_values();
  for (std::string_view value : {v.bin_dir, v.exe_path, v.resource_path, v.language, v.proj_path,
                                 v.proj_node, v.project}) {
    if (!check_batch_value(value.data(), BATCH_WORD)) return false;
  }
  return true;
}

// archstrt.bat as text mode writes it: the command and one line end, replacing
// the old file in one step (a failed write leaves the old one). Gives 0, or the
// error code to show.
DWORD write_archstrt_bat(const char* command) {
  std::snprintf(vaultfront.batch_path.data(), vaultfront.batch_path.size(), "%s\\archstrt.bat",
                front_end.bin_dir.data());
  // write_batch_file puts it in the console's code page.
  return write_batch_file(vaultfront.batch_path.data(), std::string(command) + "\r\n");
}

}  // namespace

void launch_archive_driver() {
  // What OK has just stored, with the PROJ_ADDR/PROJ_FILE location if set.
  if (!load_params()) return;
  if (!take_location()) return;
  if (!driver_present("archdrv.bat")) {
    show_message(vaultfront.boxes, MSG_DRIVER_MISSING, MSG_BATCH_CAPTION, BOX_FAILURE);
    return;
  }
  dash_blank_values(front_end.params);  // in memory only: ntparams.dat keeps the empty values
  if (!values_allowed()) return;
  if (!format_archive_command(archive_values(), vaultfront.command_line)) {
    show_call_too_long("archdrv.bat");
    return;
  }
  if (DWORD error = write_archstrt_bat(vaultfront.command_line.data())) {
    show_system_error(error, MSG_CREATE_PROCESS_CAPTION);
    return;
  }
  start_batch_file("archstrt.bat", vaultfront.command_line, vaultfront.process_info,
                   ChildWait::ten_seconds);
}
