// printqueue: a print queue for running spoolsend by hand under Wine, where
// no print daemon serves one.
//   printqueue add <name> <dir>   installs the PostScript driver and adds
//                                 printer <name>, whose jobs are written to
//                                 <dir> (a Win32 path under Z:) as job0.prn,
//                                 job1.prn, ...
//   printqueue remove <name>      removes printer <name>
// Exit code 0 when done, 1 when it failed, 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "queue_setup.h"

namespace {

int usage() {
  std::fputs("usage: printqueue add <name> <dir>\n"
             "       printqueue remove <name>\n",
             stderr);
  return 2;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "printqueue: %s\n", text.c_str());
  return 1;
}

int add_queue(const std::string& name, const std::string& dir) {
  auto unix_dir = printqueue::unix_path(dir);
  if (!unix_dir) return fail(dir + " is not a path on drive Z:");
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return fail("cannot make " + dir + ": " + error.message());
  if (auto failure = printqueue::add_printer(name, printqueue::job_files_port(*unix_dir))) {
    return fail(*failure);
  }
  std::printf("printqueue: printer %s added; its jobs go to %s\\job<n>.prn\n", name.c_str(),
              dir.c_str());
  return 0;
}

int remove_queue(const std::string& name) {
  if (!printqueue::delete_printer(name)) return fail("no printer " + name + " removed");
  std::printf("printqueue: printer %s removed\n", name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "add" && argc == 4) return add_queue(argv[2], argv[3]);
  if (command == "remove" && argc == 3) return remove_queue(argv[2]);
  return usage();
}
