// A real Wine print queue for the tests, with no print daemon: a printer on
// Wine's built-in PostScript driver whose port is a Unix file or a shell
// command, made as printqueue.exe makes one (standins/printqueue/queue_setup.h).
// A job's output is complete when the program that printed it has ended.
//
// Jobs spool through one file per job number in the prefix's spool directory,
// and every process numbers its jobs from 1: tests that print must not run side
// by side (qarn_add_test LOCK printers).
#pragma once
#include <string>
#include <vector>

namespace spoolsend_test {

// A Win32 path under Wine's Z: drive as the Unix path it stands for.
std::string unix_path(const std::string& windows_path);

class PrintQueue {
 public:
  // Every job is written to a new file in `dir` (a Win32 path): job0.prn,
  // job1.prn, ... in the order in which the jobs reached the port. A port
  // command, when given, takes each job on its standard input instead.
  PrintQueue(std::string name, std::string dir, std::string port_command = {});
  ~PrintQueue();  // removes the printer
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }
  const std::string& dir() const { return dir_; }

  // The Win32 paths of the jobs' output files, in job order.
  std::vector<std::string> job_files() const;
  // The jobs' bytes, in job order.
  std::vector<std::string> jobs() const;

 private:
  std::string name_;
  std::string dir_;
  bool ok_ = false;
};

}  // namespace spoolsend_test
