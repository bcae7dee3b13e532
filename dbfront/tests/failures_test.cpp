// What dbfront shows when the workstation is not as it should be: the product
// key, ntparams.dat, piddrv.bat, pidd.bat, and a command interpreter that
// cannot be started. Each time nothing (more) is started and the exit code is 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dbfront_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using Failures = DbFrontTest;

// Reads the one box dbfront shows, answers it and waits for the exit.
ui::MessageBoxInfo box_then_exit(testkit::Process& p, const std::string& caption) {
  auto box = ui::wait_message_box(p.pid(), caption);
  EXPECT_TRUE(box) << "no box captioned " << caption;
  if (!box) return {};
  EXPECT_EQ(box->button_texts(), "OK");
  EXPECT_TRUE(ui::answer(*box, IDOK));
  EXPECT_TRUE(ends_with_zero(p));
  return *box;
}

struct Failure {
  const char* name;
  void (*break_workstation)(testkit::Workstation& ws);
  const char* caption;
  const char* text;
  const char* icon;
};

class WorkstationFault : public DbFrontTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(WorkstationFault, ShowsItsBoxAndStartsNothing) {
  const Failure& f = GetParam();
  f.break_workstation(ws_);
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, f.caption);
  EXPECT_EQ(box.text, f.text);
  EXPECT_STREQ(ui::icon_name(box.icon), f.icon);
  expect_nothing_launched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkstationFault,
    ::testing::Values(
        Failure{"ProductKeyMissing", [](testkit::Workstation& ws) { ws.remove_product_key(); },
                "Setup problem",
                "QARN2D product PathName could not be located in the registry. Redeliver product.",
                "information"},
        Failure{"ProductRootOver250Characters",
                [](testkit::Workstation& ws) {
                  ws.set_product_root(ws.root() + std::string(251 - ws.root().size(), 'r'));
                },
                "Setup problem",
                "QARN2D product PathName in the registry is longer than 250 characters. "
                "Redeliver product.",
                "information"},
        Failure{"ParameterFileMissing",
                [](testkit::Workstation& ws) { DeleteFileA(ws.bin_file("ntparams.dat").c_str()); },
                "Data file problem", "Error reading the file ntparam.dat", "information"},
        Failure{"DriverMissing",
                [](testkit::Workstation& ws) { DeleteFileA(ws.bin_file("piddrv.bat").c_str()); },
                "Batch file problem",
                "Error the file piddrv.bat could not be located or had no read access.  This is "
                "a required file delivered by setup.",
                "error"},
        Failure{"PiddBatCannotBeWritten",  // a directory stands in its place
                [](testkit::Workstation& ws) { testkit::make_dirs(ws.bin_file("pidd.bat")); },
                "Batch file problem", "Error writing pidd.bat", "error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Failures, AProductRootOf250CharactersIsTaken) {
  // The parameter file is then looked for in its bin directory.
  ws_.set_product_root(ws_.root() + std::string(250 - ws_.root().size(), 'r'));
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Data file problem");
  EXPECT_EQ(box.text, "Error reading the file ntparam.dat");
}

// The system's own text for the error, as FormatMessage gives it.
std::string system_text(DWORD code) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                 reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string out = text ? text : "";
  if (text) LocalFree(text);
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST_F(Failures, CommandInterpreterCannotBeStarted) {
  // The program's own directory is searched first: a cmd.exe there that is no
  // program makes the start fail.
  std::string dir = private_copy("broken");
  std::string fake_cmd = dir + "\\cmd.exe";
  testkit::write_file(fake_cmd, "this is not a program\r\n");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string probe = "\"" + fake_cmd + "\" /c exit";
  ASSERT_FALSE(CreateProcessA(fake_cmd.c_str(), probe.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &pi));
  DWORD code = GetLastError();

  auto p = start("PROJ1", dir + "\\dbfront.exe");
  auto box = box_then_exit(*p, "CreateProcess problem");
  EXPECT_EQ(trimmed(box.text), trimmed(system_text(code)));
  EXPECT_FALSE(trimmed(box.text).empty());
  EXPECT_STREQ(ui::icon_name(box.icon), "error");
  EXPECT_EQ(pidd_bat(), expected_call("PROJ1")) << "pidd.bat is written before the start";
  EXPECT_TRUE(driver_args().empty());
}

}  // namespace
