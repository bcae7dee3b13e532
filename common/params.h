// The product root from the registry and the parameter file ntparams.dat.
#pragma once

inline constexpr char PRODUCT_KEY[] = "SOFTWARE\\Norvane\\QARN2D\\CurrentVersion";
inline constexpr char PRODUCT_ROOT_VALUE[] = "PathName";

// Finds the bin directory through the product root and reads ntparams.dat into
// the parameter table; PROJ_ADDR with PROJ_FILE replace the project-list
// location. 1 on success; 0 after a failure, for which it has shown a box.
int load_params();

// Replaces ntparams.dat in one step by the fourteen slots. 1 on success; 0
// after a failure, for which it has shown a box, with the file as it was.
// Needs a successful load_params first.
int save_params();
