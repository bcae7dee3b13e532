// The project list of dbfront's and vaultfront's dialogs: the projects of the
// proj_file that the project-list location (PARAM_PROJ_FILE_DIR) names, read
// through keyfile, and the question when there are none.
#pragma once
#include <windows.h>

#include "common/messages.h"

// Fills the combo box from the proj_file of the project-list location,
// mounting the location when it lies on another node. Non-zero when no
// location is set (empty or blank-led) or its list gave names; 0 when the
// location is set but does not resolve (also when the path of its proj_file
// would be longer than 255 characters) or its proj_file gives no name.
int fill_project_list(HWND combo);

// WM_LOAD_PARAMS's list step: launch_requested is set to whether a list was
// found; without one the user is asked (message 512) whether to go on. On No
// the dialog is abandoned (nothing will be launched) and false is given.
bool load_project_list(HWND dialog, int combo_id, MessageBuffers& boxes);
