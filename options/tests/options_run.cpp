/*
 * Sets up a workstation on which each path field of options passes its test, then starts the real
 * options.exe there and waits for its dialog. The fixture's constructor makes the folders, writes
 * the parameter lines that name them and leaves a single MicroStation install key; a test may
 * change these before start() or start_dialog() launches the program. The registry is shared with
 * the machine, so the key objects and the kept MS value undo their changes in their destructors. A
 * finished run is judged by its exit code, ntparams.dat and qarn2dini.bat.
 */
#include "options_run.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/registry.h"
#include "testkit/uidriver.h"

namespace options_test {

namespace ui = testkit::ui;

namespace {

void delete_tree_in_view(const char* key, REGSAM view) {
  // RegDeleteTreeA takes no view, so the key is opened in the view first.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS | view, &opened) == ERROR_SUCCESS) {
    RegDeleteTreeA(opened, nullptr);
    RegCloseKey(opened);
  }
  // RegDeleteTreeA with a null subkey empties the key but leaves it standing, and this call
  // refuses a key that still has subkeys, so it has to come second. Results are ignored, since a
  // key that is not there is no error here.
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, view, 0);
}

}  // namespace

MicroStationKey::MicroStationKey(const char* key, REGSAM view) : key_(key), view_(view) {
  // RegCreateKeyExA would open a key left over from before with its old versions, so it is cleared
  // first.
  delete_tree_in_view(key, view);
  HKEY created = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                            &created, nullptr),
            ERROR_SUCCESS);
  if (created) RegCloseKey(created);
}

MicroStationKey::~MicroStationKey() { delete_tree_in_view(key_.c_str(), view_); }

void MicroStationKey::add_version(const std::string& version, std::optional<std::string> path_name) {
  std::string path = key_ + "\\" + version;
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_,
                            nullptr, &created, nullptr),
            ERROR_SUCCESS);
  if (path_name) {
    RegSetValueExA(created, "PathName", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(path_name->c_str()),
                   static_cast<DWORD>(path_name->size() + 1));
  }
  RegCloseKey(created);
}

void remove_microstation_keys() {
  for (const char* key : {kBentleyKey, kNorvaneKey}) {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) delete_tree_in_view(key, view);
  }
}

// The member initializer reads the value before the body removes it; the other way round nothing
// would be left to put back.
SavedMsValue::SavedMsValue() : saved_(current()) { remove(); }

SavedMsValue::~SavedMsValue() {
  remove();
  if (saved_) {
    testkit::set_reg_string(HKEY_CURRENT_USER, "Environment", "MS", saved_->first, saved_->second);
  }
}

std::optional<std::pair<std::string, DWORD>> SavedMsValue::current() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Read whole, however long: MicroStation's folder may be over 1024 characters.
  DWORD size = 0;
  DWORD type = 0;
  LONG code = RegQueryValueExA(key, "MS", nullptr, &type, nullptr, &size);
  std::string value(size + 1, '\0');
  if (code == ERROR_SUCCESS) {
    code = RegQueryValueExA(key, "MS", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  }
  RegCloseKey(key);
  if (code != ERROR_SUCCESS) return std::nullopt;
  // Registry text may or may not be stored with closing nulls: D:\cad stored as 7 bytes comes back
  // as 6 characters.
  value.resize(size);
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return std::make_pair(value, type);
}

void SavedMsValue::remove() { testkit::delete_reg_value(HKEY_CURRENT_USER, "Environment", "MS"); }

OptionsTest::OptionsTest() {
  // The resource path stored is res, while the resources folder is made below it, where the
  // field's test looks.
  for (const std::string& dir : {exe_dir(), resource_dir() + "\\resources", refdata_dir(),
                                 gpr_dir(), proj_dir()}) {
    testkit::make_dirs(dir);
  }
  testkit::write_file(exe_dir() + "\\plotbench.exe", "MZ");
  testkit::write_file(proj_dir() + "\\proj_file", "keyed");
  ws_.write_params(params());
  remove_microstation_keys();
  microstation_ = std::make_unique<MicroStationKey>(kBentleyKey);
  microstation_->add_version("5.0", "D:\\cad\\ustation\\ustation.exe");
}

OptionsTest::~OptionsTest() {
  microstation_.reset();
  remove_microstation_keys();
}

std::vector<std::string> OptionsTest::params() const {
  return {exe_dir(), resource_dir(), refdata_dir(), gpr_dir(), proj_dir(), "english", "LASTPROJ",
          "x.dgn",   "s8",           "s9",          "s10",     "s11",      "",        "s13"};
}

std::unique_ptr<testkit::Process> OptionsTest::start(const EnvChanges& env) {
  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"PROJ_ADDR", std::nullopt},      {"PROJ_FILE", std::nullopt},
           {"APP_BIN", std::nullopt},        {"PRO_DD_QARNNUC", std::nullopt},
           {"RefPath", std::nullopt},        {"QARN_LANGUAGE", std::nullopt},
           {"LANGUAGE", std::nullopt},       {"MS", std::nullopt},
           {"QARNMOUNT_LOG", ws_.dir() + "\\mount.log"}};
  // Appended last so that a variable set by the test takes the place of its removal above.
  o.env.insert(o.env.end(), env.begin(), env.end());
  auto p = std::make_unique<testkit::Process>("\"" + testkit::bin_path("options.exe") + "\"", o);
  EXPECT_TRUE(p->started()) << "error " << p->start_error();
  return p;
}

HWND OptionsTest::start_dialog(std::unique_ptr<testkit::Process>& p, const EnvChanges& env) {
  p = start(env);
  HWND dialog = ui::wait_window(p->pid(), kCaption, ui::kDefaultTimeout, "#32770");
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    EXPECT_TRUE(testkit::wait_until(
        [&] { return !ui::item_text(dialog, 100).empty() && wait_loaded(dialog); },
        ui::kDefaultTimeout))
        << "the dialog was not filled";
  }
  return dialog;
}

bool OptionsTest::wait_loaded(HWND dialog) {
  DWORD_PTR result = 0;
  // WM_NULL does nothing; a reply only shows that the dialog's thread takes messages again. A
  // result of 0 means that none came in time.
  return SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ui::kDefaultTimeout, &result) != 0;
}

std::optional<std::pair<std::string, DWORD>> OptionsTest::ms_after_cancel() {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  EXPECT_NE(dlg, nullptr);
  if (!dlg) return std::nullopt;
  EXPECT_TRUE(ui::click_item(dlg, IDCANCEL));
  EXPECT_TRUE(ends_with_zero(*p));
  return SavedMsValue::current();
}

void OptionsTest::expect_nothing_stored(const std::vector<std::string>& params_before) const {
  EXPECT_EQ(ws_.read_params(), params_before) << "ntparams.dat changed";
  EXPECT_FALSE(testkit::file_exists(ini_batch_path())) << "qarn2dini.bat was written";
}

::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms) {
  // A box left open shows up here as a timeout, since options cannot end behind it.
  if (!p.wait(timeout_ms)) return ::testing::AssertionFailure() << "options did not end";
  if (p.exit_code() != 0) return ::testing::AssertionFailure() << "exit code " << p.exit_code();
  return ::testing::AssertionSuccess();
}

}  // namespace options_test
