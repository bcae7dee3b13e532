// A record of the calls, for tests: one line a call, appended to the file that
// the environment variable QARNMOUNT_LOG names (nothing when it is not set).
#pragma once

void log_event(const char* format, ...) __attribute__((format(printf, 1, 2)));
