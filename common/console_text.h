// The command interpreter reads a batch file in the console's (OEM) code page,
// while the programs hold their text in the ANSI code page: a batch file's
// text is converted on the way out, so that cmd.exe and what it starts see the
// characters the user typed.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The ANSI text in the OEM code page, or nothing when the OEM code page cannot
// carry one of its characters (it would arrive as another one).
std::optional<std::string> console_text(std::string_view ansi);
