// Setting lines of a text file ("SET NAME=value"), read and rewritten for any
// names (the matching rule is in portable/set_lines.h). The arrays of a
// settings set share one index range, taken from the names. Results are 0 on
// success and 1 on failure, when error (if given) names the file and the
// system's error code.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "portable/set_lines.h"

// The temporary file of every rewrite, in the current directory.
inline constexpr const char* kSetLinesTemp = "SUBFTMP.TMP";

struct SetLinesError {
  std::string file;
  DWORD code = 0;
};

std::int16_t ReadSetValues(std::span<const std::string> names, std::span<std::string> values, const std::string& path,
                           std::span<std::int16_t> found, SetLinesError* error = nullptr);

// Rewrites the file with each listed name's setting lines set to its value,
// through SUBFTMP.TMP, which replaces the file only when complete.
std::int16_t ReplaceSetValues(std::span<const std::string> names, std::span<const std::string> values,
                              const std::string& path, std::span<std::int16_t> found, SetLinesError* error = nullptr);

// Appends one setting line, first ending a last line that has no line end.
std::int16_t AppendSetLine(const std::string& name, const std::string& value, const std::string& path,
                           SetLinesError* error = nullptr);

// The settings dialogs' save: ReplaceSetValues, with a setting line appended
// for each name that had none, in one rewrite of the file.
std::int16_t SaveSetValues(std::span<const std::string> names, std::span<const std::string> values,
                           const std::string& path, std::span<std::int16_t> found, SetLinesError* error = nullptr);
