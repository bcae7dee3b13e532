#include "testkit/tools_bin.h"

#include <windows.h>

#include <algorithm>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"

namespace testkit {

ToolsBin::ToolsBin(std::string dir) : dir_(std::move(dir)) {
  make_dirs(dir_);
  copy_file(bin_path("utilpick.exe"), file("utilpick.exe"));
  copy_file(bin_path("cmdrecord.exe"), file("cmdrecord.exe"));
  for (const char* command : kCommands) {
    std::string bat = std::string(command) + ".bat";
    copy_file(source_path("standins/product/" + bat), file(bat));
  }
}

ToolsBin::~ToolsBin() {
  for (const auto& command : held_) DeleteFileA(file(command + ".hold").c_str());
}

std::string ToolsBin::file(std::string_view name) const {
  std::string path = dir_;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + std::string(name);
}

// Run numbers start at 1, as in ldfprep.1.rec, and reading stops at the first number without a
// file. A gap would therefore hide the later runs.
std::vector<CommandRecord> ToolsBin::records(std::string_view command) const {
  std::vector<CommandRecord> out;
  for (int n = 1;; ++n) {
    std::string path = file(std::string(command) + "." + std::to_string(n) + ".rec");
    if (!file_exists(path)) break;
    CommandRecord record;
    for (const auto& line : read_lines(path)) {
      // The line is split at its first blank only: "tail a b" gives key "tail" and value "a b".
      // Without a blank the whole line is the key and the value is empty.
      size_t blank = line.find(' ');
      std::string key = line.substr(0, blank);
      std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
      if (key == "tail") record.tail = value;
      else if (key == "cwd") record.cwd = value;
      else if (key == "console") record.console = value;
      else if (key == "word") record.words.push_back(value);
      else if (key == "projname") {
        record.has_projname = true;
        record.projname.push_back(value);
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

// Each poll reads the record files again from the start, so nothing is remembered between calls.
bool ToolsBin::wait_records(std::string_view command, size_t count, unsigned timeout_ms) const {
  return wait_until([&] { return records(command).size() >= count; }, timeout_ms);
}

void ToolsBin::hold(std::string_view command) {
  write_file(file(std::string(command) + ".hold"), "held");
  held_.emplace_back(command);
}

void ToolsBin::release(std::string_view command) {
  DeleteFileA(file(std::string(command) + ".hold").c_str());
  // Erases every equal entry, so one release is enough after repeated holds of the same command.
  std::erase(held_, std::string(command));
}

}  // namespace testkit
