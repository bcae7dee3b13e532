// Reading a graphics project file (*.gpr): eight lines of path specs, each
// read into a 256-byte slot (at most 255 characters with its line end), which
// loses its line end; a longer line is read in pieces of 255 characters, each
// piece a line of its own.
#pragma once
#include <cstdio>

#include "common/param_table.h"

// Empties the table, then reads up to eight lines of the open file into it; a
// file of fewer lines leaves the rest empty.
void read_gpr_lines(std::FILE* file, GprTable& lines);
