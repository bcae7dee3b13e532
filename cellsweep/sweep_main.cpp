// cellsweep's run: log opened, product located, libraries listed, MicroStation
// started, two key-ins queued for each library and one to detach the last,
// MicroStation ended, log closed.
#include <windows.h>

#include <clocale>
#include <cstdint>
#include <ctime>
#include <new>
#include <string>

#include "bounded_format.h"
#include "cellsweep.h"
#include "command_tail.h"
#include "fatal_messages.h"
#include "keyin_element.h"
#include "microstation.h"
#include "timestamp.h"

static_assert(sizeof(KeyinElement) <= MICROSTATION_INPUT_ELEMENT_SIZE);

namespace {

void log_running_line(const char* command_tail) {
  char stamp[TIMESTAMP_SIZE] = "";
  format_timestamp(stamp, TIMESTAMP_FORMAT, std::time(nullptr));
  char line[RUNNING_LINE_SIZE];
  if (!build_running_line(line, command_tail, stamp)) {
    std::string limit = std::to_string(running_line_tail_limit(sizeof line, stamp));
    fatal_error(limit.c_str(), FATAL_COMMAND_LINE_TOO_LONG);
  }
  report_message(line, REPORT_LOG, false);
}

// The first word of the tail into the directory buffer.
void read_directory_argument(const char* command_tail, char (&directory)[DIRECTORY_ARG_SIZE]) {
  std::string_view word = first_word(command_tail);
  if (word.empty()) {
    fatal_exit("Missing rdb path argument.\n\n     Must exit.\n", REPORT_BOX, true);
  }
  if (!format_bounded(directory, "%.*s", static_cast<int>(word.size()), word.data())) {
    fatal_error(nullptr, FATAL_DIRECTORY_TOO_LONG);
  }
}

void start_microstation() {
  int16_t reserved = 0, option_a = 2, option_b = 1, option_c = 0, status = 0, option_d = 0;
  int result =
      microstation_initialize(&reserved, seed_design_path, &option_a, cell_library_table[0],
                              &option_b, &option_c, &status, &option_d);
  if (result != 0) {
    char message[FATAL_MESSAGE_SIZE];
    format_bounded(message, "main: Unable to initialize MicroStation, status %d\n", result);
    fatal_exit(message, REPORT_BOX, true);
  }
}

// The library's own statuses for a request that never reached MicroStation, or
// got no answer: MicroStation or the channel to it is gone.
bool not_delivered(int status) {
  return status == MICROSTATION_ENDED || status == MICROSTATION_TIMED_OUT ||
         status == MICROSTATION_CHANNEL_FAILED || status == MICROSTATION_NOT_ATTACHED;
}

// The libraries from the lost request on were not handled: the run must not be
// logged as complete.
[[noreturn]] void microstation_lost(int status) {
  char message[FATAL_MESSAGE_SIZE];
  format_bounded(message,
                 "main: MicroStation could not be reached, status %d. The run did not complete.\n",
                 status);
  incomplete_exit(message);
}

// Logs the progress line, then queues the key-in. What MicroStation answers to
// a delivered key-in is not looked at. The library paths were limited when
// listed, so the texts fit.
void queue_keyin(KeyinElement& element, const char* text, const char* progress_line) {
  if (!set_keyin(element, text)) return;
  report_message(progress_line, REPORT_LOG, true);
  int16_t status = 0;
  int result = microstation_queue_element(&status, microstation_input_element);
  if (not_delivered(result)) {
    int16_t option = 0;
    microstation_terminate(&option);  // releases what is left of the session
    microstation_lost(result);
  }
}

void sweep_libraries() {
  auto* element = new (microstation_input_element) KeyinElement{};
  for (int i = 0; i < cell_library_count; ++i) {
    const char* path = cell_library_table[i];
    char keyin[KEYIN_TEXT_SIZE];
    char progress[PROGRESS_LINE_SIZE];
    format_bounded(keyin, "RC=%s", path);
    format_bounded(progress, "Attaching %s\n", path);
    queue_keyin(*element, keyin, progress);
    format_bounded(progress, "Compressing and indexing %s\n\n", path);
    queue_keyin(*element, "compress library", progress);
  }
  queue_keyin(*element, "RC= ", "Detaching library\n");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_tail, int) {
  std::setlocale(LC_ALL, "");  // day and month names as the user has them
  format_bounded(microstation_task_name, "%s", TASK_NAME);
  open_log_file();
  log_running_line(command_tail ? command_tail : "");

  char directory[DIRECTORY_ARG_SIZE];
  read_directory_argument(command_tail ? command_tail : "", directory);
  locate_seed_design_file();
  collect_cell_libraries(directory);

  report_message("Please wait while initializing ...\n\n", REPORT_LOG, true);
  start_microstation();
  sweep_libraries();
  int16_t option = 0;
  int result = microstation_terminate(&option);
  if (not_delivered(result)) microstation_lost(result);

  report_task_complete();
  close_log_file();
  return 0;
}
