// Where the Win32 tests find the programs under test and where they work.
#pragma once
#include <string>
#include <string_view>

namespace testkit {

// A path with forward slashes turned into backslashes.
std::string to_windows(std::string_view path);

// The build's program directory (dbfront.exe, qarnmount.dll, fixtures), as Z:\...
std::string bin_dir();
std::string bin_path(std::string_view file);

// The source tree, for fixture files kept beside the tests.
std::string source_path(std::string_view relative);

// Where screenshots and other artifacts that a person may look at are kept.
std::string artifact_dir();

// An empty directory for the running test, named after it; made anew each run.
std::string fresh_dir(std::string_view suffix = {});

// This computer's name as the system reports it.
std::string computer_name();

}  // namespace testkit
