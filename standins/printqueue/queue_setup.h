// A print queue with no print daemon: a printer on Wine's built-in PostScript
// driver (wineps.drv with the generic PPD that winspool.drv carries) whose
// port is a Unix file ("/unix/file") or a shell command ("|command"). Wine's
// spooler hands a job to its port during EndDocPrinter, so a job's output is
// complete when the program that printed it has ended. The print tests' queues
// and printqueue.exe are both made here.
#pragma once
#include <optional>
#include <string>

namespace printqueue {

// What failed, or nothing.
using Failure = std::optional<std::string>;

// The driver that the queues print through.
inline constexpr const char* kDriverName = "Qarn Test PostScript";

// Adds (or refreshes) the PostScript driver; harmless when it is there.
Failure install_driver();

// Installs the driver and adds printer `name` on `port`; a printer of that
// name (a left-over of an interrupted run) is removed first.
Failure add_printer(const std::string& name, const std::string& port);

// Removes printer `name`; false when there is none or it could not go.
bool delete_printer(const std::string& name);

// A Win32 path under Wine's Z: drive as the Unix path it stands for; nothing
// for a path on another drive.
std::optional<std::string> unix_path(const std::string& windows_path);

// The port that writes every job to a new file in the Unix directory:
// job<n>.prn, where n is the number of files already there (job0.prn,
// job1.prn, ... in an empty directory).
std::string job_files_port(const std::string& unix_dir);

}  // namespace printqueue
