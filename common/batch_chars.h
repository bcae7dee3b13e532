// What may stand in a line that the command interpreter runs.
#pragma once
#include <string_view>

// False when the value holds a double quote, one of & | < > ^ % or a character
// below the blank: any of them would change what the batch line does.
bool batch_value_allowed(std::string_view value);

// batch_value_allowed, and no blank, comma, semicolon or equals sign either:
// the command interpreter splits a batch file's arguments at each of them, so
// a value that must arrive as one word (a driver's argument, a command's
// operand) would arrive as two.
bool batch_word_allowed(std::string_view value);
