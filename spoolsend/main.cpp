// spoolsend: sends PostScript or ASCII files to a printer queue, as raw spooler
// jobs or laid out line by line in the queue's font or a chosen one.
//   spoolsend -a|-p|-d|-f <queue> <file> [<file> ...]
// Problems are shown in message boxes; the exit code is always 0.
#include <windows.h>

#include <io.h>

#include <clocale>
#include <cstring>
#include <string_view>

#include "spoolsend/command_line.h"
#include "spoolsend/message_texts.h"
#include "spoolsend/messages.h"
#include "spoolsend/print_files.h"

namespace {

FileNameTable file_table;

bool name_exists(const char* name) { return _access(name, 0) == 0; }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_tail, int) {
  std::setlocale(LC_ALL, "");
  std::string_view tail = command_tail ? command_tail : "";

  if (is_help_switch(tail)) return show_usage();

  CommandFields fields;
  if (scan_command_tail(tail, fields) < 3) return show_error(kArgumentsText);
  int mode = mode_from_flag(fields.flag);
  if (mode == 0) return show_error(kFlagText);
  if (fields.queue.size() >= kQueueSize) return show_error(kQueueTooLongText);

  char queue[kQueueSize] = {};
  std::memcpy(queue, fields.queue.data(), fields.queue.size());

  switch (collect_file_names(fields.rest, file_table, name_exists)) {
    case FileListResult::name_too_long:
      return show_error(kFileNameTooLongText);
    case FileListResult::too_many_files:
      return show_error(kTooManyFilesText);
    case FileListResult::ok:
      break;
  }

  print_files(static_cast<PrintMode>(mode), queue, file_table.count, file_table);
  return 0;
}
