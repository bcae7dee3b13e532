// The setting lines of a batch file ("SET NAME=value") as utilpick reads and
// rewrites them, apart from the file itself.
//
// Matching rule for one line: upper-cased and with leading blanks and tabs
// stripped, it must begin with "SET " (a tab there does not count) and not with
// "REM "; the rest, stripped again, is tried against the names in order, and
// the first name it begins with decides: after the name and any blanks or tabs
// an "=" must follow, and the value is what comes after it with leading blanks
// and tabs stripped, upper-cased, its trailing blanks kept.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Found flags as the settings sets keep them.
inline constexpr std::int16_t kSetFound = -1;
inline constexpr std::int16_t kSetNotFound = 0;

// Removes all leading blanks and tab characters in place.
void StripLeadingBlanks(std::string& text);

struct SetLineMatch {
  size_t index;       // the name's index
  std::string value;  // upper-cased, trailing blanks kept
};

// The name whose setting line this is, or nothing.
std::optional<SetLineMatch> match_set_line(std::string_view line, std::span<const std::string> names);

// The values of the names' setting lines (a later line wins); found flags for
// each name, values of names not found left as they are.
void read_set_lines(const std::vector<std::string>& lines, std::span<const std::string> names,
                    std::span<std::string> values, std::span<std::int16_t> found);

// The lines with every setting line of a listed name rewritten as
// "SET " + name + "=" + value; every other line unchanged. Found flags as written.
std::vector<std::string> replace_set_lines(const std::vector<std::string>& lines, std::span<const std::string> names,
                                           std::span<const std::string> values, std::span<std::int16_t> found);

// "SET " + name + "=" + value.
std::string set_line(std::string_view name, std::string_view value);
