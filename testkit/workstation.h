// A sample workstation for one test: a product tree in a fresh directory, the
// product root in the registry, the bin directory with ntparams.dat and the
// product's delivered files (test stand-ins that record how they were called).
//
// Tests that make one share the machine's product key (in both registry
// views): give them the "registry" lock (qarn_add_test LOCK registry).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

inline constexpr const char* kProductKey = "SOFTWARE\\Norvane\\QARN2D\\CurrentVersion";
inline constexpr const char* kProductTree = "SOFTWARE\\Norvane\\QARN2D";

class Workstation {
 public:
  // Lays out <fresh dir>\product\binnt and sets PathName to "<dir>\product\".
  explicit Workstation(std::string_view suffix = {});
  ~Workstation();  // removes the product key
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  const std::string& dir() const { return dir_; }    // the test's directory
  const std::string& root() const { return root_; }  // product root, ends in a backslash
  std::string bin() const { return root_ + "binnt"; }
  std::string bin_file(std::string_view name) const { return bin() + "\\" + std::string(name); }

  // The product key's PathName (for tests of odd roots), or no key at all.
  // The key is removed from both registry views.
  void set_product_root(const std::string& value);
  void remove_product_key();
  // The product key in the 32-bit registry view only, where a 32-bit setup
  // writes it on 64-bit Windows.
  void set_product_root_in_32bit_view(const std::string& value);

  // Moves the product to <dir>\product\ (PathName and bin() name it from now
  // on): these files of the bin directory are copied there, no others.
  void move_product(const std::string& dir, const std::vector<std::string>& files);

  // ntparams.dat: the 14 lines, each ended by CR LF.
  void write_params(const std::vector<std::string>& lines);
  std::vector<std::string> read_params() const;
  static std::vector<std::string> sample_params();

  // Copies a delivered file's stand-in from standins/product into the bin dir.
  void install(std::string_view name);
  // piddrv.bat, archdrv.bat, empty.pid and the helper they use.
  void install_drivers();

  // The arguments a recording driver received, one per line; empty until it ran.
  std::vector<std::string> recorded_args(std::string_view driver) const;

  // cmdlinerec.exe beside the drivers: each driver run then also records the
  // raw command line its arguments reach a program with.
  void install_command_line_recorder();
  // That command line's words (UTF-8, split at blanks) as the last run of the
  // driver passed them on; empty until it ran.
  std::vector<std::string> recorded_command_words(std::string_view driver) const;

 private:
  std::string dir_;
  std::string root_;
};

}  // namespace testkit
