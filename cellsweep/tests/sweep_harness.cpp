/*
 * Sets up a bench for one test, runs cellsweep.exe on it and gathers what the test compares:
 * boxes, exit code, log and standard error. A test fills the bench with libraries and a test
 * MicroStation, adjusts the launch options if need be, calls run, and then reads the record left
 * beside the ustation.exe that was started. The free functions at the end build the expected log
 * and key-ins from the list of libraries, so that list must be in the order in which the run
 * handles them.
 */
#include "sweep_harness.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/screenshot.h"

namespace sweep_test {

namespace ui = testkit::ui;

// The first line that starts with the key and a space wins. An absent key and an empty value both
// give an empty string.
std::string Record::value(const std::string& key) const {
  for (const auto& l : lines) {
    if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
  }
  return {};
}

std::vector<std::string> Record::element_texts() const {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind("element ", 0) != 0) continue;
    // The first " text=" and the last " raw=" are taken, so a text that contains " raw=" itself
    // stays whole, and so does the space that ends "RC= ". In "element 1 text=RC= raw=0400" t is 9
    // and r is 18, which gives 3 characters from position 15. A line without a text yields "?",
    // which keeps the count right.
    size_t t = l.find(" text=");
    size_t r = l.rfind(" raw=");
    out.push_back(t == std::string::npos || r < t ? "?" : l.substr(t + 6, r - t - 6));
  }
  return out;
}

std::vector<std::string> Record::element_raw() const {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind("element ", 0) != 0) continue;
    size_t r = l.rfind(" raw=");
    out.push_back(r == std::string::npos ? "?" : l.substr(r + 5));
  }
  return out;
}

// Both paths are built from ws_, so ws_ must stay declared before them in the class.
SweepBench::SweepBench() : cells_(ws_.dir() + "\\cells"), tmp_(ws_.dir() + "\\tmp") {
  ws_.install("empty.pid");
  testkit::make_dirs(cells_);
  testkit::make_dirs(tmp_);
}

void SweepBench::add_entries(const std::string& dir, const std::vector<std::string>& names) {
  testkit::make_dirs(dir);
  for (const auto& n : names) {
    // A trailing backslash asks for a directory of that name instead of a file.
    if (!n.empty() && n.back() == '\\') {
      testkit::make_dirs(dir + "\\" + n.substr(0, n.size() - 1));
    } else {
      testkit::write_file(dir + "\\" + n, "cell library\r\n");
    }
  }
}

// The order is the one the file system returns and must not be sorted, as the tests compare
// key-ins and log lines against it. Directories named *.cel are listed too.
std::vector<std::string> SweepBench::listed_libraries() const {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((cells_ + "\\*.cel").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (fd.cFileName[0] != '.') out.push_back(cells_ + "\\" + fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

void SweepBench::place_ustation(const std::string& dir, const std::string& control) {
  testkit::make_dirs(dir);
  testkit::copy_file(testkit::bin_path("fixtures\\ustation.exe"), dir + "\\ustation.exe");
  // An empty control leaves no ustation.ctl behind at all.
  if (!control.empty()) testkit::write_file(dir + "\\ustation.ctl", control + "\r\n");
}

Record SweepBench::record(const std::string& dir) {
  Record r;
  r.exists = testkit::file_exists(dir + "\\ustation.rec");
  r.lines = testkit::read_lines(dir + "\\ustation.rec");
  return r;
}

// The variables set to nullopt keep the settings of the machine that runs the tests out of
// cellsweep. Tests append their own entries after these.
testkit::LaunchOptions SweepBench::options() const {
  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"TMP", tmp_},
           {"MSGKEY", std::nullopt},
           {"TCBKEY", std::nullopt},
           {"MS_EXE", std::nullopt},
           {"MS_TASK_TIMEOUT", std::nullopt},
           {"USTATION_PROBE", std::nullopt}};
  return o;
}

std::string cellsweep_command(const std::string& tail) {
  return "\"" + testkit::bin_path("cellsweep.exe") + "\" " + tail;
}

Outcome SweepBench::run(const std::string& tail, const testkit::LaunchOptions& options) {
  constexpr DWORD kRunLimitMs = 60000;
  // The error box is system-modal: it stands above other tests' windows.
  testkit::ScreenLock screen;
  Outcome out;
  out.started = std::time(nullptr);
  testkit::Process p(cellsweep_command(tail), options);
  if (!p.started()) {
    ADD_FAILURE() << "cellsweep did not start: " << p.start_error();
    return out;
  }
  out.pid = p.pid();
  DWORD start = GetTickCount();
  // An open box holds cellsweep up until it is answered, so the loop looks for one after every
  // wait of 20 ms rather than waiting for the end in one go.
  while (!p.wait(20)) {
    if (auto box = ui::wait_message_box(p.pid(), {}, 0)) {
      // Read before the answer, because the window is gone afterwards.
      bool topmost = (GetWindowLongPtrA(box->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      out.boxes.push_back({*box, topmost});
      EXPECT_TRUE(ui::answer(*box, IDOK)) << "the box would not close: " << box->text;
    }
    // The unsigned difference stays right even when the tick count wraps around.
    if (GetTickCount() - start > kRunLimitMs) {
      ADD_FAILURE() << "cellsweep did not end";
      p.kill();
      break;
    }
  }
  out.ended = std::time(nullptr);
  out.exit_code = p.exit_code();
  // Read from the bench's tmp whatever TMP the options gave, so the log is empty when a test
  // points TMP elsewhere.
  out.log = testkit::read_file(tmp_ + "\\cellsweep.log");
  if (!options.stderr_file.empty()) out.stderr_text = testkit::read_file(options.stderr_file);
  return out;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Expects bare line feeds: text that already had a carriage return would get a second one.
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string running_stamp(const std::string& log, const std::string& tail) {
  std::string prefix = "Running \"cellsweep.exe " + tail + "\" - ";
  if (log.rfind(prefix, 0) != 0) return {};
  size_t end = log.find("\r\n", prefix.size());
  return end == std::string::npos ? std::string() : log.substr(prefix.size(), end - prefix.size());
}

bool stamp_within(const std::string& stamp, std::time_t from, std::time_t to) {
  std::setlocale(LC_ALL, "");  // as cellsweep formats it
  std::set<std::string> stamps;
  // Each second of the run, with one more on either side, is formatted and the strings are
  // compared, which avoids parsing local day and month names. A run from 100 to 102 gives the
  // stamps of 99 to 103.
  for (std::time_t t = from - 1; t <= to + 1; ++t) {
    std::tm local{};
    if (localtime_s(&local, &t) != 0) continue;
    char buf[128];
    if (std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &local)) stamps.insert(buf);
  }
  return stamps.count(stamp) != 0;
}

std::string running_line(const std::string& tail, const std::string& stamp) {
  return "Running \"cellsweep.exe " + tail + "\" - " + stamp + "\r\n\r\n";
}

std::string sweep_lines(const std::vector<std::string>& libraries) {
  std::string out = kInitializing;
  for (const auto& lib : libraries) {
    out += "     Attaching " + lib + "\r\n";
    out += "     Compressing and indexing " + lib + "\r\n\r\n";
  }
  out += "     Detaching library\r\n";
  out += "\r\nTask Complete\r\n\r\n";
  return out;
}

std::string fatal_lines(const std::string& message) {
  // Only the message's first line is indented; the lines after it start at the margin.
  return "     " + crlf(message) + "\r\nTask Complete\r\n\r\n";
}

std::vector<std::string> sweep_keyins(const std::vector<std::string>& libraries) {
  std::vector<std::string> out;
  for (const auto& lib : libraries) {
    out.push_back("RC=" + lib);
    out.push_back("compress library");
  }
  // The detach comes once, after the last library, so n libraries make 2n + 1 key-ins: 9 for 4.
  out.push_back("RC= ");
  return out;
}

}  // namespace sweep_test
