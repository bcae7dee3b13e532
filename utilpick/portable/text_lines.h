// Lines of the small text files utilpick keeps (projname.dat, cfgdat.bat).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The lines of a text: each ends at LF, CR LF or a lone CR; a last line
// without an end counts, and a line end at the very end of the text makes no
// extra empty line.
std::vector<std::string> split_lines(std::string_view text);

// The lines joined again, each ended by CR LF.
std::string join_lines(const std::vector<std::string>& lines);
