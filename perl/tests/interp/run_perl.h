// Runs the built perl as a Windows user's command line would: with an exact
// command line (handed over through the stand-in), an environment of its own,
// a fresh registry and temporary directory, and its output captured.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace perltest {

struct Outcome {
  int exit_code = -1;  // the process's exit status, or -1 when it did not exit
  std::string out;
  std::string err;
  long pid = 0;
};

class Workspace {
 public:
  // A fresh directory with registry/, tmp/ and tools/ below it. The runs find
  // programs as under Windows: PATH is tools/ (sort.exe and true.exe, the
  // host's sort and true) and the build's program directory (cmd.exe,
  // perlglob.exe, argecho.exe), separated by ';'; COMSPEC is that cmd.exe.
  Workspace();
  ~Workspace();  // removes it
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string write(const std::string& name, const std::string& text) const;  // gives the path

  // The environment of the runs: a value sets a variable, nullopt removes it.
  void set_env(const std::string& name, std::optional<std::string> value) { env_[name] = std::move(value); }
  // Sets a value of HKEY_LOCAL_MACHINE in this workspace's registry.
  void set_machine_value(const std::string& key, const std::string& name, unsigned type,
                         const std::string& bytes) const;

  // Runs perl with this command line ("perl ..." as typed at a prompt).
  Outcome perl(const std::string& command_line, const std::string& input = "") const;

 private:
  std::string dir_;
  std::map<std::string, std::optional<std::string>> env_;
};

// A text as perl writes a script-position message: "<text> at <script> line <n>.\n"
std::string at_line(const std::string& text, const std::string& script, int line);

// The build's program directory, where perl and the programs it starts are.
std::string program_dir();

}  // namespace perltest
