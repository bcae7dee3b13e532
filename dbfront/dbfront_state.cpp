/*
 * Holds the program's one state object; a task code is cut at 15 characters.
 */
#include "dbfront/dbfront_state.h"

#include <cstdio>

DbFrontState dbfront;

void set_task_code(const char* code) {
  std::snprintf(dbfront.task_code.data(), dbfront.task_code.size(), "%s", code);
}
