#include "recent_projects.h"

// The recent-projects file is not read yet: the list stays empty until the
// project-taking dialogs and their file handling are built.
void LoadRecentProjects() {}
