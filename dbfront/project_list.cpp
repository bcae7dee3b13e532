#include "dbfront/project_list.h"

#include "common/front_end_state.h"

int fill_project_list(HWND /*dialog*/) {
  const char* location = param(PARAM_PROJ_FILE_DIR);
  if (location[0] == '\0' || location[0] == ' ') return 1;
  // Not yet read: resolving the location and scanning its proj_file come with
  // the path resolution and the keyed-record file reader. Until then the list
  // stays empty and no question is asked.
  return 1;
}
