// Reading and writing the lines of ntparams.dat.
#pragma once
#include <cstdio>

#include "common/param_table.h"

// Reads up to 14 lines into the slots, in order, each of at most 255
// characters without its line end (the stream is opened in text mode). A
// longer line fills its slot with the first 255 characters and the rest is read
// as the next line; a line of exactly 255 characters is one slot. Slots beyond
// the last line keep what they held. Gives the number of slots filled.
int read_param_lines(std::FILE* file, ParamTable& params);

// Writes every slot's text followed by a line end. False when a write failed.
bool write_param_lines(std::FILE* file, const ParamTable& params);
