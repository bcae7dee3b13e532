// cellsweep: compresses and indexes the cell libraries of one directory by
// having MicroStation attach and compress each of them, and logs the run in
// %TMP%\cellsweep.log. The program's static data and its steps.
#pragma once
#include <cstdio>

#include "sweep_limits.h"

enum ReportMode {
  REPORT_BOX = 1,  // the error box, then the log
  REPORT_LOG = 2,  // the log only
};

// Full paths of the libraries, in the order the directory listing gave them.
extern char cell_library_table[MAX_CELL_LIBRARIES][LIBRARY_PATH_SIZE];
extern int cell_library_count;
extern char seed_design_path[SEED_DESIGN_PATH_SIZE];
// The open log, or null when there is none (lines then go to standard error).
extern std::FILE* log_file;

// %TMP%\cellsweep.log, emptied; without TMP, or when it cannot be created,
// log_file stays null.
void open_log_file();
void close_log_file();

// Shows the text in the system-modal "cellsweep Error" box (REPORT_BOX), then
// writes it to the log (after five blanks when indent is set) and flushes.
void report_message(const char* text, ReportMode mode, bool indent);
void report_task_complete();
[[noreturn]] void fatal_exit(const char* text, ReportMode mode, bool indent);
// A run that MicroStation left midway: the text shown and logged like a fatal
// message, but no Task Complete lines, as the run did not complete; exit code 1.
[[noreturn]] void incomplete_exit(const char* text);
// The message of the code (see fatal_messages.h), shown and logged; exit code 1.
[[noreturn]] void fatal_error(const char* argument, int code);

// Makes the directory current and fills the library table from its *.cel
// entries; fatal when there are none or too many.
void collect_cell_libraries(const char* directory);
// Finds the product through the registry and checks that its seed design file
// binnt\empty.pid is there; fatal when not.
void locate_seed_design_file();
