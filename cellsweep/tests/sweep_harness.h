// What the cellsweep tests share: a workstation with the seed design file, a
// log directory and a cell library directory; the test MicroStation placed
// where a test wants it; a run of the real cellsweep.exe in which every error
// box is read and answered as an operator would; and the log that a run must
// write.
#pragma once
#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "testkit/process.h"
#include "testkit/uidriver.h"
#include "testkit/workstation.h"

namespace sweep_test {

struct Box {
  testkit::ui::MessageBoxInfo info;
  bool topmost = false;  // what a system-modal box is
};

struct Outcome {
  DWORD exit_code = 0;
  DWORD pid = 0;
  std::vector<Box> boxes;
  std::string log;  // cellsweep.log's bytes, empty when there is none
  std::string stderr_text;
  std::time_t started = 0;
  std::time_t ended = 0;
};

// The fixture's record, ustation.rec, beside a placed ustation.exe.
struct Record {
  std::vector<std::string> lines;
  bool exists = false;
  // The value after "<key> " of the first line that starts so; empty if none.
  std::string value(const std::string& key) const;
  std::vector<std::string> element_texts() const;
  std::vector<std::string> element_raw() const;
};

class SweepBench {
 public:
  SweepBench();

  testkit::Workstation& workstation() { return ws_; }
  const std::string& dir() const { return ws_.dir(); }
  const std::string& cells() const { return cells_; }
  const std::string& tmp() const { return tmp_; }
  std::string seed() const { return ws_.bin_file("empty.pid"); }

  // Empty files (a name ending in a backslash makes a directory) in the directory.
  static void add_entries(const std::string& dir, const std::vector<std::string>& names);
  // The libraries as the directory listing gives them: cells\*.cel without dot names.
  std::vector<std::string> listed_libraries() const;

  // The test MicroStation in a directory, with an optional ustation.ctl line.
  static void place_ustation(const std::string& dir, const std::string& control = {});
  static Record record(const std::string& dir);

  // TMP is the log directory; no MicroStation variables; the test's directory
  // as current directory.
  testkit::LaunchOptions options() const;
  Outcome run(const std::string& tail) { return run(tail, options()); }
  Outcome run(const std::string& tail, const testkit::LaunchOptions& options);

 private:
  testkit::Workstation ws_;
  std::string cells_;
  std::string tmp_;
};

std::string cellsweep_command(const std::string& tail);

// Text with LF line ends as a text-mode stream writes it.
std::string crlf(const std::string& text);

// The stamp of the log's Running line for this tail; empty when the line is not there.
std::string running_stamp(const std::string& log, const std::string& tail);
// Whether the stamp is the local time of a second within the run.
bool stamp_within(const std::string& stamp, std::time_t from, std::time_t to);

std::string running_line(const std::string& tail, const std::string& stamp);
// The lines after the Running line of a complete run over these libraries.
std::string sweep_lines(const std::vector<std::string>& libraries);
// A fatal message as the log ends with it.
std::string fatal_lines(const std::string& message);
inline constexpr const char* kMustExit = "\n\n     Must exit.\n";
inline constexpr const char* kInitializing = "     Please wait while initializing ...\r\n\r\n";

// The key-ins of a complete run, in order.
std::vector<std::string> sweep_keyins(const std::vector<std::string>& libraries);

}  // namespace sweep_test
