/*
 * Reads and rewrites setting lines by loading the whole file, working on its lines in memory and
 * writing them back. Replacing and saving share rewrite and differ only in whether missing names
 * are added. Names, values and found marks belong together by index, so values and found need at
 * least as many entries as names.
 */
#include "modSetLines.h"

#include "portable/text_lines.h"
#include "text_file.h"

namespace {

// Returns 1 in every case, so a caller can report and return in one statement; error may be null.
std::int16_t fail(SetLinesError* error, const std::string& file, DWORD code) {
  if (error) *error = {file, code};
  return 1;
}

std::int16_t rewrite(std::span<const std::string> names, std::span<const std::string> values, const std::string& path,
                     std::span<std::int16_t> found, bool append_missing, SetLinesError* error) {
  std::string text;
  if (DWORD code = read_text_file(path.c_str(), text)) return fail(error, path, code);
  // Fills found as well, which the appending below relies on.
  std::vector<std::string> lines = replace_set_lines(split_lines(text), names, values, found);
  if (append_missing) {
    // With two names of which only the first has a line, the second gets one at the end of the
    // file.
    for (size_t i = 0; i < names.size(); ++i) {
      if (found[i] != kSetFound) lines.push_back(set_line(names[i], values[i]));
    }
  }
  const char* failed = nullptr;
  // If failed is set, it names the file reported with the error; otherwise path is reported.
  if (DWORD code = replace_text_file(path.c_str(), kSetLinesTemp, join_lines(lines), &failed)) {
    return fail(error, failed ? failed : path, code);
  }
  return 0;
}

}  // namespace

std::int16_t ReadSetValues(std::span<const std::string> names, std::span<std::string> values, const std::string& path,
                           std::span<std::int16_t> found, SetLinesError* error) {
  // Cleared before the file is read, so a failed read leaves no marks from an earlier call.
  std::fill(found.begin(), found.end(), kSetNotFound);
  std::string text;
  if (DWORD code = read_text_file(path.c_str(), text)) return fail(error, path, code);
  read_set_lines(split_lines(text), names, values, found);
  return 0;
}

std::int16_t ReplaceSetValues(std::span<const std::string> names, std::span<const std::string> values,
                              const std::string& path, std::span<std::int16_t> found, SetLinesError* error) {
  return rewrite(names, values, path, found, false, error);
}

std::int16_t AppendSetLine(const std::string& name, const std::string& value, const std::string& path,
                           SetLinesError* error) {
  // Adds to the file in place, without the temporary file, and does not look for an existing line
  // of that name.
  if (DWORD code = append_text_line(path.c_str(), set_line(name, value))) return fail(error, path, code);
  return 0;
}

std::int16_t SaveSetValues(std::span<const std::string> names, std::span<const std::string> values,
                           const std::string& path, std::span<std::int16_t> found, SetLinesError* error) {
  return rewrite(names, values, path, found, true, error);
}
