/*
 * Fills a combo box with the machine's drives and keeps the chosen one as an index in current_, -1
 * for none. The user's choice and set_drive both go through choose, which raises Change only when
 * the index differs. Since an index holds only for one filling of the list, set_drive finds the
 * chosen drive again by its letter after a refill.
 */
#include <cctype>

#include "forms/file_system_lists.h"
#include "forms/fs_paths.h"

namespace forms {

void DriveListBox::fill() {
  send(CB_RESETCONTENT);
  for (const auto& name : fs::drive_names()) send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void DriveListBox::created() {
  fill();
  current_ = -1;
  char cwd[MAX_PATH * 2] = {};
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  // A current directory on a network share starts with a backslash, which matches no entry and
  // leaves -1.
  if (n > 0 && n < sizeof cwd) current_ = index_of(cwd[0]);
  send(CB_SETCURSEL, static_cast<WPARAM>(current_));
}

int DriveListBox::index_of(char letter) const {
  // Every entry starts with its drive letter in lower case.
  char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  int count = static_cast<int>(send(CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    std::string name = entry(i);
    if (!name.empty() && name[0] == wanted) return i;
  }
  return -1;
}

std::string DriveListBox::entry(int index) const {
  LRESULT len = send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (len <= 0) return {};
  std::string text(static_cast<size_t>(len) + 1, '\0');
  LRESULT got = send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got <= 0 ? 0 : static_cast<size_t>(got));
  return text;
}

std::string DriveListBox::drive() const { return current_ < 0 ? std::string() : entry(current_); }

void DriveListBox::choose(int index) {
  // Setting the selection sends no CBN_SELCHANGE, so notify is not entered again and Change is
  // raised here.
  send(CB_SETCURSEL, static_cast<WPARAM>(index));
  if (index == current_) return;
  current_ = index;
  raise(Change);
}

bool DriveListBox::set_drive(std::string_view text) {
  if (!hwnd() || text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  int index = index_of(text[0]);
  if (index < 0) {  // a drive may have been connected since the list was filled
    // The name is taken before the refill, as a new drive listed ahead of the chosen one would
    // move it, say, from index 1 to 2.
    std::string was = drive();
    fill();
    current_ = was.empty() ? -1 : index_of(was[0]);
    send(CB_SETCURSEL, static_cast<WPARAM>(current_));
    index = index_of(text[0]);
  }
  if (index < 0) return false;
  choose(index);
  return true;
}

void DriveListBox::notify(int code) {
  if (code != CBN_SELCHANGE) return;
  int index = static_cast<int>(send(CB_GETCURSEL));
  if (index >= 0) choose(index);
}

}  // namespace forms
