#include "testkit/workstation.h"

#include <windows.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/registry.h"

namespace testkit {

namespace {

// The product's tree in the 32-bit view (the tests' own view is the 64-bit one).
void delete_32bit_product_tree() {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductTree, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                    &opened) == ERROR_SUCCESS) {
    RegDeleteTreeA(opened, nullptr);
    RegCloseKey(opened);
  }
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kProductTree, KEY_WOW64_32KEY, 0);
}

void delete_product_trees() {
  delete_reg_tree(HKEY_LOCAL_MACHINE, kProductTree);
  delete_32bit_product_tree();
}

}  // namespace

Workstation::Workstation(std::string_view suffix) : dir_(fresh_dir(suffix)) {
  root_ = dir_ + "\\product\\";
  make_dirs(bin());
  delete_product_trees();
  set_product_root(root_);
}

Workstation::~Workstation() { delete_product_trees(); }

void Workstation::set_product_root(const std::string& value) {
  set_reg_string(HKEY_LOCAL_MACHINE, kProductKey, "PathName", value);
}

void Workstation::remove_product_key() { delete_product_trees(); }

void Workstation::set_product_root_in_32bit_view(const std::string& value) {
  delete_product_trees();
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "PathName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

void Workstation::move_product(const std::string& dir, const std::vector<std::string>& files) {
  std::string old_bin = bin();
  root_ = dir + "\\product\\";
  make_dirs(bin());
  for (const auto& name : files) copy_file(old_bin + "\\" + name, bin_file(name));
  set_product_root(root_);
}

void Workstation::write_params(const std::vector<std::string>& lines) {
  std::string text;
  // Each line gets its own ending, also the last and the empty ones: {"a", ""} becomes "a", CR LF,
  // CR LF.
  for (const auto& l : lines) text += l + "\r\n";
  write_file(bin_file("ntparams.dat"), text);
}

std::vector<std::string> Workstation::read_params() const {
  return read_lines(bin_file("ntparams.dat"));
}

// Position gives each entry its place in the file, so the empty strings must stay: "english" is
// the sixth line and "LASTPROJ" the seventh.
std::vector<std::string> Workstation::sample_params() {
  return {"c:\\qarn\\exe",   "c:\\qarn\\resource", "c:\\qarn\\refdata", "c:\\qarn\\gpr",
          "",                "english",            "LASTPROJ",          "",
          "",                "",                   "",                  "",
          "",                ""};
}

void Workstation::install(std::string_view name) {
  copy_file(source_path("standins/product/" + std::string(name)), bin_file(name));
}

void Workstation::install_drivers() {
  // One script is installed under both driver names.
  copy_file(source_path("standins/product/driver.bat"), bin_file("piddrv.bat"));
  copy_file(source_path("standins/product/driver.bat"), bin_file("archdrv.bat"));
  install("empty.pid");
  copy_file(bin_path("waitfile.exe"), bin_file("waitfile.exe"));
}

std::vector<std::string> Workstation::recorded_args(std::string_view driver) const {
  return read_lines(bin_file(std::string(driver) + ".args"));
}

void Workstation::install_command_line_recorder() {
  copy_file(bin_path("cmdlinerec.exe"), bin_file("cmdlinerec.exe"));
}

std::vector<std::string> Workstation::recorded_command_words(std::string_view driver) const {
  std::string path = bin_file(std::string(driver) + ".cmdline");
  std::vector<std::string> words;
  if (!file_exists(path)) return words;
  std::string text = read_file(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace testkit
