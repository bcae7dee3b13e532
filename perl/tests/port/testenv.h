// What the port tests need from the platform they run on: scratch directories
// and files, the install parameters key, and child processes started with an
// exact command line (CreateProcess under Wine; on the host, through the
// stand-in's command-line hand-over).
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace testenv {

// '\' under Windows, '/' on the host.
extern const char kSeparator;
std::string join(const std::string& dir, const std::string& name);

// A new empty directory for the running test (C:\Temp\... under Windows); a
// suffix tells apart several of one test.
std::string fresh_dir(const std::string& suffix = "");
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
void make_dir(const std::string& path);
void change_dir(const std::string& path);
void set_env(const std::string& name, const char* value);  // null removes it

// The install parameters key of HKEY_LOCAL_MACHINE: a fresh registry on the
// host; under Windows the machine's, emptied before each test.
void reset_parameters_key();
void set_parameter(const char* name, unsigned long type, const std::string& bytes);

// Runs a program with that command line (its first word names the program as
// the child sees it) and gives its standard output; the exit code (-1 for a
// host child that a signal ended) and the standard error too.
std::string run_child(const std::string& program, const std::string& command_line, int* exit_code = nullptr,
                      std::string* error_output = nullptr);

// The port probe beside the test program.
std::string probe_path();

// The directory of the test programs and their fixtures (argecho.exe,
// perlglob.exe, portprobe); on the host also cmd.exe.
std::string bin_dir();

// Puts `dir` in front of PATH (';' separates) and, on the host, points COMSPEC
// at the stand-in cmd.exe, so that the port finds the fixtures and a shell.
void use_test_programs();

// The run-time descriptors open in this process.
int open_descriptors();

// Standard output (descriptor 1) or standard error (2) sent to a file while it
// lives; text() gives what arrived so far.
class CapturedDescriptor {
 public:
  explicit CapturedDescriptor(int fd);
  ~CapturedDescriptor();
  CapturedDescriptor(const CapturedDescriptor&) = delete;
  CapturedDescriptor& operator=(const CapturedDescriptor&) = delete;
  std::string text() const;

 private:
  int fd_;
  int saved_;
  std::string path_;
};

// A test that starts the fixture programs: the harness installed, the
// programs on PATH, and a fresh current directory, dir_.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string dir_;
};

}  // namespace testenv
