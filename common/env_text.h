// The texts and comparisons of the workstation's environment settings: the
// conflict question, the values compared with the environment, the choice of
// MicroStation's version subkey and its folder. Portable, without the system.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// ASCII letters compared without regard to case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The question of a conflicting variable: head, the variable's name, then the
// tail cut to the room left, at most max_length characters in all.
inline constexpr std::size_t CONFLICT_QUESTION_LENGTH = 254;
std::string conflict_question(std::string_view head, std::string_view name, std::string_view tail,
                              std::size_t max_length = CONFLICT_QUESTION_LENGTH);

// True when the environment's value equals the one about to be stored, ASCII
// letters compared without regard to case. Where the environment batch file
// adds a backslash to the stored path (APP_BIN, PRO_DD_QARNNUC, RefPath), the
// value with that one backslash behind it counts as equal too.
bool env_value_matches(std::string_view current, std::string_view wanted,
                       bool backslash_added = false);

// True when name comes after best in a byte-by-byte comparison of unsigned
// characters (so "5.0" comes after "10.0").
bool subkey_name_greater(std::string_view name, std::string_view best);

// MicroStation's folder from its PathName: the text before the last backslash.
// A PathName without a backslash names no folder and is kept as it stands.
std::string_view microstation_folder(std::string_view path_name);
