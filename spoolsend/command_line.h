// spoolsend's command line: the help switch, the three fields (type flag,
// queue, the rest of the line), the output mode and the table of the named
// files that exist. Portable: the existence test is handed in.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// The output mode chosen by the type flag.
enum PrintMode : int {
  MODE_RAW = 1,            // "-a": raw spooler job
  MODE_POSTSCRIPT = 2,     // "-p": raw spooler job, the same path as MODE_RAW
  MODE_FONT_SELECT = 3,    // "-f": laid-out text in a font chosen in the font dialog
  MODE_QUEUE_DEFAULT = 4,  // "-d": laid-out text in the queue's default font
};

inline constexpr std::size_t kFlagSize = 8;       // a flag word of at most 7 characters
inline constexpr std::size_t kQueueSize = 80;     // a queue name of at most 79 characters
inline constexpr std::size_t kFileNameSize = 512; // a file name of at most 511 characters
inline constexpr int kMaxFiles = 100;

// The names, as given on the command line, of the files that exist, in order.
struct FileNameTable {
  std::array<std::array<char, kFileNameSize>, kMaxFiles> names{};
  int count = 0;

  const char* operator[](int i) const { return names[static_cast<std::size_t>(i)].data(); }
};

// The fields of the command tail, pointing into it.
struct CommandFields {
  std::string_view flag;
  std::string_view queue;
  std::string_view rest;  // after the white space that follows the queue, up to a line end
};

// True when the whole tail is one of the help words "/h", "-h", "/?", "-?".
bool is_help_switch(std::string_view tail);

// Splits the tail the way the scan format "%s %s %[^\n]" does and returns the
// number of fields found (0 to 3); a result below 3 means too few arguments.
int scan_command_tail(std::string_view tail, CommandFields& fields);

// The mode of an exact lower-case flag ("-a", "-p", "-f", "-d"), else 0.
int mode_from_flag(std::string_view flag);

enum class FileListResult { ok, name_too_long, too_many_files };

// Walks the rest of the line word by word and copies each word that names an
// existing file or directory into the table. Words that name nothing are
// skipped. Refuses an existing name that does not fit a table entry, and a
// 101st existing file.
FileListResult collect_file_names(std::string_view rest, FileNameTable& table,
                                  bool (*exists)(const char* name));
