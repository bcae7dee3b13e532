/*
 * Maps the list, combo and option button calls onto window messages, and turns notifications
 * passed on by Form::command into events. Setting a selection by message brings no notification
 * from the system, so set_list_index raises Click itself and both ways of selecting reach the same
 * handler.
 */
#include "forms/controls.h"

#include "forms/form.h"

namespace forms {
namespace {

// Asks for the length first, then for the text, with one char more for the closing null. A bad
// index gives a negative answer (LB_ERR or CB_ERR) and so an empty string.
std::string entry_text(HWND h, UINT len_msg, UINT text_msg, int index) {
  if (!h) return {};
  LRESULT len = SendMessageA(h, len_msg, static_cast<WPARAM>(index), 0);
  if (len < 0) return {};
  std::string text(static_cast<size_t>(len) + 1, '\0');
  LRESULT got = SendMessageA(h, text_msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return text;
}

}  // namespace

void CommandButton::notify(int code) {
  if (code == BN_CLICKED) raise(Click);
}

void ListBox::add_item(std::string_view text) {
  std::string s(text);
  send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void ListBox::clear() { send(LB_RESETCONTENT); }

int ListBox::list_count() const { return static_cast<int>(send(LB_GETCOUNT)); }

std::string ListBox::list(int index) const {
  return entry_text(hwnd(), LB_GETTEXTLEN, LB_GETTEXT, index);
}

// Without a window send gives 0, which would read as the first entry, hence the separate -1.
int ListBox::list_index() const { return hwnd() ? static_cast<int>(send(LB_GETCURSEL)) : -1; }

void ListBox::set_list_index(int index) {
  if (!hwnd()) return;
  send(LB_SETCURSEL, static_cast<WPARAM>(index));
  raise(Click);
}

std::string ListBox::text() const {
  int index = list_index();
  return index < 0 ? std::string() : list(index);
}

void ListBox::notify(int code) {
  if (code == LBN_SELCHANGE) raise(Click);
  else if (code == LBN_DBLCLK) raise(DblClick);
}

void ComboBox::add_item(std::string_view text) {
  std::string s(text);
  send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void ComboBox::clear() { send(CB_RESETCONTENT); }

int ComboBox::list_count() const { return static_cast<int>(send(CB_GETCOUNT)); }

std::string ComboBox::list(int index) const {
  return entry_text(hwnd(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

bool OptionButton::value() const { return send(BM_GETCHECK) == BST_CHECKED; }

void OptionButton::set_value(bool selected) {
  HWND me = hwnd();
  if (!me) return;
  if (selected) {
    // Clear the rest of the group: the buttons from the group's first up to the next WS_GROUP.
    HWND dialog = form().hwnd();
    HWND first = me;
    // Walks back to the button that carries WS_GROUP, or to the first sibling when none does.
    while (!(GetWindowLongPtrA(first, GWL_STYLE) & WS_GROUP)) {
      HWND prev = GetWindow(first, GW_HWNDPREV);
      if (!prev) break;
      first = prev;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
      // The group's first button has WS_GROUP itself, so only a later one ends the walk.
      if (h != first && (GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP)) break;
      if (h != me && GetParent(h) == dialog) {
        // A group may hold other controls too; only those that call themselves radio buttons are
        // cleared.
        LRESULT code = SendMessageA(h, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_RADIOBUTTON) SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
  }
  send(BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace forms
