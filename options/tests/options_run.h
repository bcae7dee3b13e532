// Running the real options.exe on a test workstation whose five paths exist,
// with MicroStation's install keys, the user's MS value and the environment
// that options compares set up per test.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/process.h"
#include "testkit/workstation.h"

namespace options_test {

inline constexpr char kCaption[] = "Set Qarn 2D Default Options";
inline constexpr char kBentleyKey[] = "SOFTWARE\\Bentley\\MicroStation";
inline constexpr char kNorvaneKey[] = "SOFTWARE\\Norvane\\MicroStation";

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A MicroStation install key in one registry view, removed before and after.
class MicroStationKey {
 public:
  MicroStationKey(const char* key, REGSAM view = KEY_WOW64_64KEY);
  ~MicroStationKey();
  MicroStationKey(const MicroStationKey&) = delete;
  MicroStationKey& operator=(const MicroStationKey&) = delete;
  // A version subkey, with PathName when one is given.
  void add_version(const std::string& version, std::optional<std::string> path_name = {});

 private:
  std::string key_;
  REGSAM view_;
};

// Removes every MicroStation key in both views.
void remove_microstation_keys();

// The user's MS value: kept aside while the test runs, put back afterwards.
class SavedMsValue {
 public:
  SavedMsValue();
  ~SavedMsValue();
  // The value now stored and its type; nullopt when there is none.
  static std::optional<std::pair<std::string, DWORD>> current();
  static void remove();

 private:
  std::optional<std::pair<std::string, DWORD>> saved_;
};

class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest();
  ~OptionsTest() override;

  // The five path fields' directories and the parameter lines naming them.
  std::string exe_dir() const { return ws_.dir() + "\\exe"; }
  std::string resource_dir() const { return ws_.dir() + "\\res"; }
  std::string refdata_dir() const { return ws_.dir() + "\\ref"; }
  std::string gpr_dir() const { return ws_.dir() + "\\gpr"; }
  std::string proj_dir() const { return ws_.dir() + "\\proj"; }
  std::vector<std::string> params() const;

  // Starts options; the variables it compares are removed unless env sets them.
  std::unique_ptr<testkit::Process> start(const EnvChanges& env = {});
  // Starts options and waits until its dialog has been filled.
  HWND start_dialog(std::unique_ptr<testkit::Process>& p, const EnvChanges& env = {});
  // True once the dialog's start-up work has ended or stopped at a question.
  static bool wait_loaded(HWND dialog);

  // Starts options, waits for the filled dialog and cancels it; gives the MS
  // value then stored.
  std::optional<std::pair<std::string, DWORD>> ms_after_cancel();

  std::string ini_batch_path() const { return ws_.bin_file("qarn2dini.bat"); }
  // Neither ntparams.dat changed nor qarn2dini.bat written.
  void expect_nothing_stored(const std::vector<std::string>& params_before) const;

  SavedMsValue saved_ms_;
  testkit::Workstation ws_;
  std::unique_ptr<MicroStationKey> microstation_;
};

// Waits for the process to end with exit code 0.
::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms = 15000);

}  // namespace options_test
