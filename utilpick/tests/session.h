// utilpick started for one test in a bin directory of its own, and the steps
// an operator takes on its main form.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testkit/process.h"
#include "testkit/tools_bin.h"
#include "testkit/uidriver.h"
#include "utilpick.rh"

namespace utilpick_test {

namespace ui = testkit::ui;
using testkit::wait_until;

inline bool text_becomes(HWND form, int id, const std::string& expected, DWORD timeout_ms = 5000) {
  return wait_until([&] { return ui::item_text(form, id) == expected; }, timeout_ms);
}

// Presses a dialog's OK and waits for the command's next run; that run.
inline testkit::CommandRecord run_command(const testkit::ToolsBin& bin, HWND dialog, int ok,
                                          const std::string& command) {
  size_t before = bin.records(command).size();
  EXPECT_TRUE(ui::click_item(dialog, ok));
  EXPECT_TRUE(bin.wait_records(command, before + 1));
  auto records = bin.records(command);
  return records.size() > before ? records[before] : testkit::CommandRecord{};
}

class Session {
 public:
  // Starts the program (a full path) with this current directory; false when
  // its main form did not come.
  bool start(const std::string& program, const std::string& cwd) {
    testkit::LaunchOptions options;
    options.cwd = cwd;
    options.creation_flags = DETACHED_PROCESS;  // as from an icon
    main_ = nullptr;
    process_ = std::make_unique<testkit::Process>("\"" + program + "\"", options);
    if (!process_->started()) return false;
    return wait_until(
        [&] {
          for (HWND h : ui::top_windows(pid())) {
            if (ui::text(h) == "Qarn 2D Tools" && ui::item(h, ID_lstTools)) main_ = h;
          }
          return main_ != nullptr;
        },
        10000);
  }

  DWORD pid() const { return process_->pid(); }
  HWND main() const { return main_; }
  testkit::Process& process() { return *process_; }

  // Selects the tool and presses Select; the dialog with this caption, once the
  // main form takes no input.
  HWND open(const std::string& keyword, const std::string& caption) {
    HWND list = ui::item(main_, ID_lstTools);
    auto items = ui::list_items(list);
    int index = -1;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == keyword) index = static_cast<int>(i);
    }
    if (index < 0 || !ui::wait_takes_input(main_) || !ui::list_click(list, index) ||
        !wait_until([&] { return ui::list_selection(list) == index; }, 3000) || !ui::click_item(main_, ID_cmdSelect)) {
      return nullptr;
    }
    HWND dialog = ui::wait_window(pid(), caption);
    if (dialog && !wait_until([&] { return !ui::is_enabled(main_); }, 3000)) return nullptr;
    if (dialog && !ui::wait_takes_input(dialog)) return nullptr;
    return dialog;
  }

  // Presses a dialog's button that hides it; true once the main form takes input again.
  bool leave(HWND dialog, int button) {
    return ui::click_item(dialog, button) && ui::wait_gone(dialog) && ui::wait_takes_input(main_);
  }

  bool ends_with(DWORD code) { return process_->wait(10000) && process_->exit_code() == code; }

 private:
  std::unique_ptr<testkit::Process> process_;
  HWND main_ = nullptr;
};

}  // namespace utilpick_test
