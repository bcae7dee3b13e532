// The library search order of @INC: the -I directories, then those of PERLLIB,
// then the install parameter PRIVLIB, then ".". PERLLIB and PRIVLIB are lists
// separated by ';' whose empty entries are skipped.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> library_search_order(const std::vector<std::string>& include_dirs,
                                              const char* perllib, const char* privlib);
