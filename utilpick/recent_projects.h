// The recent-projects list kept in projname.dat.
#pragma once

// The last step of the main form's start-up: reads projname.dat into
// modRegistry::ProjectList.
void LoadRecentProjects();
