// utilpick's bin directory for one test: utilpick.exe with the product's
// utility command stand-ins (ldfprep.bat, indexme.bat, mscode.bat, mkschlst.bat,
// trove2d.bat) and the program that records their runs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// One run of a utility command stand-in.
struct CommandRecord {
  std::string tail;                // the command tail after the command's name
  std::vector<std::string> words;  // the words as the command received them
  std::string cwd;
  std::string console;             // "visible", "hidden" or "none"
  bool has_projname = false;       // trove2d: a copy of projname.dat at its start
  std::vector<std::string> projname;
};

class ToolsBin {
 public:
  static constexpr const char* kCommands[] = {"ldfprep", "indexme", "mscode", "mkschlst", "trove2d"};

  // Makes dir (when missing) and copies the programs and stand-ins into it.
  explicit ToolsBin(std::string dir);
  ~ToolsBin();  // lets held commands go

  const std::string& dir() const { return dir_; }
  std::string file(std::string_view name) const;
  std::string utilpick() const { return file("utilpick.exe"); }

  // The runs of one command so far, in the order they ran.
  std::vector<CommandRecord> records(std::string_view command) const;
  // Waits until the command has run at least count times.
  bool wait_records(std::string_view command, size_t count, unsigned timeout_ms = 10000) const;

  // While held, a command that runs waits before it ends.
  void hold(std::string_view command);
  void release(std::string_view command);

 private:
  std::string dir_;
  std::vector<std::string> held_;
};

}  // namespace testkit
