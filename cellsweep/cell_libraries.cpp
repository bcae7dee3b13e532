// The cell libraries of the directory: every *.cel entry whose name does not
// begin with a dot, taken as the listing returns them.
#include <windows.h>

#include <cstring>

#include "bounded_format.h"
#include "cellsweep.h"
#include "fatal_messages.h"

char cell_library_table[MAX_CELL_LIBRARIES][LIBRARY_PATH_SIZE];
int cell_library_count = 0;

namespace {

class Listing {
 public:
  explicit Listing(const char* pattern) : h_(FindFirstFileA(pattern, &entry_)) {}
  ~Listing() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  bool started() const { return h_ != INVALID_HANDLE_VALUE; }
  const char* name() const { return entry_.cFileName; }
  bool next() { return FindNextFileA(h_, &entry_) != FALSE; }

 private:
  WIN32_FIND_DATAA entry_{};
  HANDLE h_;
};

// No test of the attributes: a subdirectory named x.cel counts like a file.
bool is_library(const char* name) { return name[0] != '.'; }

}  // namespace

void collect_cell_libraries(const char* directory) {
  char dir[DIRECTORY_COPY_SIZE];
  if (std::strlen(directory) > MAX_DIRECTORY_LENGTH || !format_bounded(dir, "%s", directory)) {
    fatal_error(nullptr, FATAL_DIRECTORY_TOO_LONG);
  }
  // The directory stays current for the whole run, MicroStation's included.
  if (!SetCurrentDirectoryA(dir)) fatal_error(dir, FATAL_CHANGE_DIRECTORY);

  char pattern[LISTING_PATTERN_SIZE];
  if (!format_bounded(pattern, "%s\\*.cel", dir)) fatal_error(nullptr, FATAL_DIRECTORY_TOO_LONG);

  int counted = 0;
  {
    Listing listing(pattern);
    if (!listing.started()) fatal_error(dir, FATAL_NO_MATCH);
    do {
      if (is_library(listing.name())) ++counted;
    } while (listing.next());
  }
  cell_library_count = counted;
  if (cell_library_count > MAX_CELL_LIBRARIES) fatal_error(dir, FATAL_TOO_MANY_LIBRARIES);
  if (cell_library_count == 0) fatal_error(dir, FATAL_NO_LIBRARIES);

  // The second pass stores no more than the first one counted, so a directory
  // that grows meanwhile cannot overrun the table.
  int stored = 0;
  {
    Listing listing(pattern);
    if (!listing.started()) fatal_error(dir, FATAL_NO_MATCH);
    do {
      const char* name = listing.name();
      if (!is_library(name) || stored >= counted) continue;
      if (std::strlen(dir) + 1 + std::strlen(name) > MAX_LIBRARY_PATH_LENGTH ||
          !format_bounded(cell_library_table[stored], "%s\\%s", dir, name)) {
        fatal_error(dir, FATAL_LIBRARY_PATH_TOO_LONG);
      }
      ++stored;
    } while (listing.next());
  }
  cell_library_count = stored;
  if (cell_library_count == 0) fatal_error(dir, FATAL_NO_LIBRARIES);
}
