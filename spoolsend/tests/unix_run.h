// Unix programs started from a Win32 test under Wine. Wine starts them but
// gives no handle to wait on, so each one announces its end by a file that
// appears whole (renamed into place) when it is done.
#pragma once
#include <windows.h>

#include <string>

namespace spoolsend_test {

// Starts the command line (a Unix program's Z: path first, then its words) and
// waits until `done_file` (a Win32 path) exists. False on failure or time-out.
bool run_unix(const std::string& command_line, const std::string& done_file,
              DWORD timeout_ms = 60000);

// The Z: path of a script kept beside these tests.
std::string test_script(const std::string& name);

}  // namespace spoolsend_test
