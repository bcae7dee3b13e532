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

TEST_F(Failures, ProductKeyMissing) {
  ws_.remove_product_key();
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Setup problem");
  EXPECT_EQ(box.text, "QARN2D product PathName could not be located in the registry. Redeliver product.");
  EXPECT_STREQ(ui::icon_name(box.icon), "information");
  expect_nothing_launched();
}

TEST_F(Failures, ProductRootOver250Characters) {
  ws_.set_product_root(ws_.root() + std::string(251 - ws_.root().size(), 'r'));
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Setup problem");
  EXPECT_EQ(box.text,
            "QARN2D product PathName in the registry is longer than 250 characters. Redeliver "
            "product.");
  EXPECT_STREQ(ui::icon_name(box.icon), "information");
  expect_nothing_launched();

  // 250 characters are taken: the parameter file is then looked for there.
  ws_.set_product_root(ws_.root() + std::string(250 - ws_.root().size(), 'r'));
  p = start("PROJ1");
  box = box_then_exit(*p, "Data file problem");
  EXPECT_EQ(box.text, "Error reading the file ntparam.dat");
}

TEST_F(Failures, ParameterFileMissing) {
  DeleteFileA(ws_.bin_file("ntparams.dat").c_str());
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Data file problem");
  EXPECT_EQ(box.text, "Error reading the file ntparam.dat");
  EXPECT_STREQ(ui::icon_name(box.icon), "information");
  expect_nothing_launched();
}

TEST_F(Failures, DriverMissing) {
  DeleteFileA(ws_.bin_file("piddrv.bat").c_str());
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Batch file problem");
  EXPECT_EQ(box.text,
            "Error the file piddrv.bat could not be located or had no read access.  This is a "
            "required file delivered by setup.");
  EXPECT_STREQ(ui::icon_name(box.icon), "error");
  expect_nothing_launched();
}

TEST_F(Failures, PiddBatCannotBeWritten) {
  testkit::make_dirs(ws_.bin_file("pidd.bat"));  // a directory in its place
  auto p = start("PROJ1");
  auto box = box_then_exit(*p, "Batch file problem");
  EXPECT_EQ(box.text, "Error writing pidd.bat");
  EXPECT_STREQ(ui::icon_name(box.icon), "error");
  EXPECT_TRUE(driver_args().empty()) << "the driver ran";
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
