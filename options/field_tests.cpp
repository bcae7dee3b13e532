/*
 * Decides whether OK may accept the text of one path field. The text is first resolved to a local
 * directory in options.resolved; for tests that look for something inside it, the name is then
 * joined to that directory in options.test_path and looked up on disk. Both buffers are shared, so
 * a call overwrites what the one before it left there.
 */
#include "options/field_tests.h"

#include <windows.h>

#include <cstdio>

#include "common/batch_files.h"
#include "common/path_resolve.h"
#include "options/options_state.h"

namespace {

// The resolved directory with a name behind it, in the test path buffer.
const char* in_resolved(const char* name) {
  int length = std::snprintf(options.test_path.data(), options.test_path.size(), "%s\\%s",
                             options.resolved.data(), name);
  // snprintf returns the length it needed, so a value that reaches the buffer size means a cut
  // path, which gives null.
  return length > 0 && static_cast<std::size_t>(length) < options.test_path.size()
             ? options.test_path.data()
             : nullptr;
}

bool readable_file_in(const char* name) {
  const char* path = in_resolved(name);
  return path && file_readable(path);
}

bool directory_exists(const char* path) {
  if (!path) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool field_passes(const PathField& field, const char* text) {
  // Only the first character counts, so " x" is unset too.
  const bool unset = text[0] == '\0' || text[0] == ' ';
  if (unset && (field.test == FieldTest::optional_directory || field.test == FieldTest::proj_file)) {
    return true;
  }
  // The tests below read options.resolved, so this must come first.
  if (!resolve_path(text, options.resolved, 0)) return false;
  switch (field.test) {
    case FieldTest::executables:
      return readable_file_in("plotbench.exe");
    case FieldTest::resources:
      return directory_exists(in_resolved("resources"));
    case FieldTest::proj_file:
      return readable_file_in("proj_file");
    case FieldTest::directory:
    case FieldTest::optional_directory:
      return true;
  }
  return false;
}
