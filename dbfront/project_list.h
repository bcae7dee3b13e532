// The projects of the project database, offered in the dialog's combo box.
#pragma once
#include <windows.h>

// Fills the project combo box from the proj_file of the project-list location
// (PARAM_PROJ_FILE_DIR), mounting the location when it lies on another node.
// Non-zero when no location is set or its list gave names; 0 when the location
// is set but does not resolve (also when the path of its proj_file would be
// longer than 255 characters) or its proj_file gives no name, for the dialog to
// ask whether to go on.
int fill_project_list(HWND dialog);
