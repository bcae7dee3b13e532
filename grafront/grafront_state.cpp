/*
 * Defines the one state object that grafront's code shares.
 */
#include "grafront/grafront_state.h"

#include <cstdio>

GraFrontState grafront;

void set_task_code(const char* code) {
  std::snprintf(grafront.task_code.data(), grafront.task_code.size(), "%s", code);
}
