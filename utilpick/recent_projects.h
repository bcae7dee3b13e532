// The recent-projects list kept in projname.dat (current directory), shared by
// the PrepLoadFile, MSCode and TROVE dialogs.
#pragma once
#include <string_view>

#include "forms/controls.h"

// The last step of the main form's start-up: reads projname.dat into
// modRegistry::ProjectList, creating an empty file when there is none. When the
// file cannot be created the program reports it and ends.
void LoadRecentProjects();

// Records a confirmed project: an entry equal to it without regard to case
// moves to the end, else the name is appended (and becomes the newest entry).
// When projname.dat cannot be written the program reports it and ends.
void RememberProject(std::string_view project);

// Offers the list in a project combo box, oldest first, with the newest (or
// "exd" when there is none) as its text.
void FillProjectCombo(forms::ComboBox& combo);
