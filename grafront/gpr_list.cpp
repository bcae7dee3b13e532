/*
 * Fills the dialog's list with the graphics project files whose lines all resolve, plus one entry
 * for the default project, and later turns the selection into the project in force. Both steps
 * leave their result in front_end: the file name in params, its lines in gpr, and
 * use_default_project to tell whether they count. fill_gpr_list has to run first, since
 * take_selected_project reads the list it built. Failures while taking a project fall back to
 * select_default_entry.
 */
#include "grafront/gpr_list.h"

#include <fcntl.h>
#include <io.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/env_text.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/path_resolve.h"
#include "common/pickers.h"
#include "common/process_start.h"
#include "grafront/gpr_lines.h"
#include "grafront/grafront_ids.h"
#include "grafront/grafront_state.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Must not be given INVALID_HANDLE_VALUE: that is not null, so unique_ptr would pass it to
// FindClose.
struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};

// "<dir><name>" or "<dir>\<name>"; empty when it does not fit a path.
std::string in_directory(const char* dir, const char* name) {
  std::size_t length = std::strlen(dir);
  std::string path(dir);
  if (length == 0 || dir[length - 1] != '\\') path += '\\';
  path += name;
  // MAX_PATH includes the terminator, so at most 259 characters pass.
  return path.size() < MAX_PATH ? path : std::string();
}

// The file as a text stream, or null with the system's code of the failure.
std::FILE* open_for_reading(const char* path, DWORD& code) {
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    code = GetLastError();
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_TEXT);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "r");
  if (!file) {
    code = ERROR_OPEN_FAILED;
    // Ownership moves from the handle to fd to the stream, so only the latest owner is closed:
    // _close(fd) closes the handle too.
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
  }
  return file;
}

// Slots that a short file left empty are tested as well.
bool all_lines_resolve(const GprTable& lines) {
  LocalPath local{};
  for (const ParamSlot& line : lines) {
    if (!resolve_path(line.data(), local, 0)) return false;
  }
  return true;
}

const char* default_entry_text() {
  static std::array<char, MESSAGE_SIZE> text{};
  // Loaded on first use and kept; an empty text is asked for again at the next call.
  if (!text[0]) load_message(MSG_DEFAULT_PROJECT, text);
  return text.data();
}

HWND gpr_list(HWND dialog) { return GetDlgItem(dialog, IDC_GPR_LIST); }

}  // namespace

bool is_default_entry(HWND list, int index) {
  int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, index, 0));
  // LB_GETTEXT takes no buffer size, so the length is checked first. An invalid index gives
  // LB_ERR, which is negative.
  if (length < 0 || length >= static_cast<int>(MESSAGE_SIZE)) return false;
  std::array<char, MESSAGE_SIZE> text{};
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return std::strcmp(text.data(), default_entry_text()) == 0;
}

void select_default_entry(HWND dialog) {
  HWND list = gpr_list(dialog);
  int index = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(default_entry_text())));
  SendMessageA(list, LB_SETCURSEL, index, 0);
  // The name is emptied together with setting the flag, so a stored name that could not be used
  // does not linger.
  front_end.params[PARAM_GPR_FILE][0] = '\0';
  front_end.use_default_project = 1;
}

void fill_gpr_list(HWND dialog) {
  HWND list = gpr_list(dialog);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(default_entry_text()));
  // Stays 1 unless a listed file matches the stored name below.
  front_end.use_default_project = 1;

  const char* dir_spec = param(PARAM_GPR_DIR);
  LocalPath dir{};
  if (dir_spec[0] != '\0' && dir_spec[0] != ' ' && resolve_path(dir_spec, dir, 0)) {
    std::string pattern = in_directory(dir.data(), "*.gpr");
    WIN32_FIND_DATAA found{};
    HANDLE find = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileA(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      std::unique_ptr<void, FindCloser> closer(find);
      // Each file is checked in a table of its own, so that the lines of the
      // file in force stay in the GprTable.
      GprTable scratch{};
      do {
        std::string path = in_directory(dir.data(), found.cFileName);
        File file(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
        if (!file) continue;
        read_gpr_lines(file.get(), scratch);
        // In a do-while loop, continue goes to the FindNextFileA condition, so a rejected file is
        // skipped and the search goes on.
        if (!all_lines_resolve(scratch)) continue;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        if (equal_ignoring_case(found.cFileName, param(PARAM_GPR_FILE))) {
          front_end.gpr = scratch;
          front_end.use_default_project = 0;
        }
      } while (FindNextFileA(find, &found));
    }
  }
  if (front_end.use_default_project) {
    select_default_entry(dialog);
  } else {
    // Looked up once all entries are in, as a later one could shift an index. The message ignores
    // case, as does the comparison that chose the file.
    int index = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(param(PARAM_GPR_FILE))));
    SendMessageA(list, LB_SETCURSEL, index, 0);
  }
}

void take_selected_project(HWND dialog) {
  HWND list = gpr_list(dialog);
  int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  // A count of 1 means that the list holds the default entry alone.
  if (count <= 1 || index < 0 || is_default_entry(list, index)) {
    select_default_entry(dialog);
    return;
  }
  int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, index, 0));
  // The text goes straight into the parameter slot, so it must fit there with its terminator.
  if (length < 0 || length >= static_cast<int>(PARAM_SIZE)) {
    select_default_entry(dialog);
    return;
  }
  front_end.use_default_project = 0;
  SendMessageA(list, LB_GETTEXT, index,
               reinterpret_cast<LPARAM>(front_end.params[PARAM_GPR_FILE].data()));

  if (!resolve_path(param(PARAM_GPR_DIR), grafront.resolved, 0)) {
    show_message(grafront.boxes, MSG_PATH_LOST, MSG_ACCESS_CAPTION, BOX_FAILURE);
    select_default_entry(dialog);
    return;
  }
  std::string path = in_directory(grafront.resolved.data(), param(PARAM_GPR_FILE));
  // Stands for the case of a path that is too long, where no system call runs to supply a code.
  DWORD code = ERROR_FILENAME_EXCED_RANGE;
  File file(path.empty() ? nullptr : open_for_reading(path.c_str(), code));
  if (!file) {
    show_system_error(code, MSG_DATA_FILE_CAPTION);
    select_default_entry(dialog);
    return;
  }
  read_gpr_lines(file.get(), front_end.gpr);
  file.reset();

  // The last line of the file just read is where browsing starts, so this check has to follow
  // read_gpr_lines.
  if (!resolve_path(front_end.gpr[GPR_LINE_COUNT - 1].data(), grafront.resolved, 0)) {
    show_message(grafront.boxes, MSG_PATH_LOST, MSG_ACCESS_CAPTION, BOX_FAILURE);
    select_default_entry(dialog);
    return;
  }
  const char* pattern = IsDlgButtonChecked(dialog, IDC_TASK_PID) == BST_CHECKED ? "*.pid" : "*.pfd";
  ParamSlot chosen{};
  // When nothing is chosen, the design file field keeps its text.
  if (browse_for_file(dialog, grafront.instance, chosen, grafront.resolved.data(), pattern)) {
    SetDlgItemTextA(dialog, IDC_DESIGN_FILE, chosen.data());
  }
}
