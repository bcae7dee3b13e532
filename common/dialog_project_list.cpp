#include "common/dialog_project_list.h"

#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/path_resolve.h"
#include "keyfile/project_list.h"

namespace {

// The names read, kept for the rest of the process (the combo box holds its
// own copies).
keyfile::ProjectNameArray project_names;
int project_count = 0;

// The longest path of proj_file that the list is read from: the 256-character
// buffer in which it is built. A longer one is treated as a location that does
// not resolve.
constexpr std::size_t PROJ_FILE_PATH_MAX = PARAM_SIZE - 1;

}  // namespace

int fill_project_list(HWND combo) {
  const char* location = param(PARAM_PROJ_FILE_DIR);
  if (location[0] == '\0' || location[0] == ' ') return 1;  // no list, no question

  LocalPath directory{};
  int found = resolve_path(location, directory, 0);
  if (!found) return 0;

  std::string path = keyfile::project_file_path(directory.data());
  if (path.size() > PROJ_FILE_PATH_MAX) return 0;

  // More than MAX_PROJECTS names give the first MAX_PROJECTS in key order.
  project_count = 0;
  keyfile::list_project_names(path, project_count, project_names);
  if (project_count <= 0) return 0;
  for (int i = 0; i < project_count; ++i) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(project_names[i].c_str()));
  }
  return found;
}

bool load_project_list(HWND dialog, int combo_id, MessageBuffers& boxes) {
  // While the dialog fills, the flag tells whether a project list was found.
  front_end.launch_requested = 1;
  front_end.launch_requested = fill_project_list(GetDlgItem(dialog, combo_id));
  if (!front_end.launch_requested &&
      show_message(boxes, MSG_PROJ_FILE_MISSING, MSG_DATA_ENTRY_CAPTION, BOX_QUESTION) == IDNO) {
    abandon_front_dialog(dialog);
    return false;
  }
  return true;
}
