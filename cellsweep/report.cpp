// The log, the error box and the fatal ends of the run.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "cellsweep.h"
#include "fatal_messages.h"

std::FILE* log_file = nullptr;

void open_log_file() {
  const char* tmp = std::getenv("TMP");
  if (!tmp || !*tmp) return;
  std::string path = std::string(tmp) + "\\cellsweep.log";
  log_file = std::fopen(path.c_str(), "w");  // text mode: CR LF line ends
}

void close_log_file() {
  if (!log_file) return;
  std::fclose(log_file);
  // Back to null, so a second close does nothing and later messages go to standard error.
  log_file = nullptr;
}

void report_message(const char* text, ReportMode mode, bool indent) {
  if (mode == REPORT_BOX) {
    MessageBoxA(nullptr, text, "cellsweep Error", MB_SYSTEMMODAL | MB_ICONERROR);
  }
  std::FILE* out = log_file ? log_file : stderr;
  // The text is an argument, not the format, so a percent sign in a path prints unchanged.
  std::fprintf(out, indent ? "     %s" : "%s", text);
  // Each message reaches the file even if the run is cut off later.
  std::fflush(out);
}

void report_task_complete() { report_message("\nTask Complete\n\n", REPORT_LOG, false); }

void fatal_exit(const char* text, ReportMode mode, bool indent) {
  report_message(text, mode, indent);
  report_task_complete();
  // Closed only after the last lines are written.
  close_log_file();
  std::exit(1);
}

void incomplete_exit(const char* text) {
  report_message(text, REPORT_BOX, true);
  close_log_file();
  std::exit(1);
}

void fatal_error(const char* argument, int code) {
  char message[FATAL_MESSAGE_SIZE];
  // The result can be ignored: on false the buffer holds the shorter message.
  build_fatal_message(message, code, argument);
  fatal_exit(message, REPORT_BOX, true);
}
