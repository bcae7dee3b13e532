// The words of a program's command line.
#pragma once
#include <string_view>

// The command line without the program's name: a name in double quotes ends at
// the closing quote, any other at the first blank or tab. Only that one blank or
// tab is taken off; what follows is left as given.
std::string_view command_tail(std::string_view command_line);

// The first word of the text: leading separators are skipped and the word ends
// at the next separator. Quotes have no meaning. Empty when there is none.
std::string_view first_word(std::string_view text, std::string_view separators);
