/*
 * Recognises, reads and rewrites SET lines. Reading and rewriting both go through match_set_line,
 * so they agree on which lines count, and both clear the found flags before going over the lines.
 */
#include "portable/set_lines.h"

#include <algorithm>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// substr cuts the length to what is there, so a text shorter than the prefix compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

void StripLeadingBlanks(std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), is_blank);
  text.erase(text.begin(), first);
}

std::optional<SetLineMatch> match_set_line(std::string_view line, std::span<const std::string> names) {
  std::string u = upper(line);
  StripLeadingBlanks(u);
  if (starts_with(u, "REM ") || !starts_with(u, "SET ")) return std::nullopt;
  u.erase(0, 4);
  StripLeadingBlanks(u);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string name = upper(names[i]);
    // This is a prefix test, so order matters: with names AB and ABC, the line SET ABC=1 stops at
    // AB with C=1 left over and gives nothing. A longer name must come before its own prefix.
    if (!starts_with(u, name)) continue;
    std::string rest = u.substr(name.size());
    StripLeadingBlanks(rest);
    if (!starts_with(rest, "=")) return std::nullopt;  // the first name that applies decides
    rest.erase(0, 1);
    StripLeadingBlanks(rest);
    return SetLineMatch{i, rest};
  }
  return std::nullopt;
}

void read_set_lines(const std::vector<std::string>& lines, std::span<const std::string> names,
                    std::span<std::string> values, std::span<std::int16_t> found) {
  std::fill(found.begin(), found.end(), kSetNotFound);
  for (const auto& line : lines) {
    if (auto match = match_set_line(line, names)) {
      // The index comes from names, so values and found need at least as many elements as names.
      values[match->index] = match->value;
      found[match->index] = kSetFound;
    }
  }
}

std::vector<std::string> replace_set_lines(const std::vector<std::string>& lines, std::span<const std::string> names,
                                           std::span<const std::string> values, std::span<std::int16_t> found) {
  std::fill(found.begin(), found.end(), kSetNotFound);
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& line : lines) {
    if (auto match = match_set_line(line, names)) {
      // Name and value go out in the caller's case: "  set foo = a" with Foo and b becomes "SET
      // Foo=b".
      out.push_back(set_line(names[match->index], values[match->index]));
      found[match->index] = kSetFound;
    } else {
      out.push_back(line);
    }
  }
  return out;
}

std::string set_line(std::string_view name, std::string_view value) {
  return "SET " + std::string(name) + "=" + std::string(value);
}
