#include "testkit/uidriver.h"

#include <algorithm>

#include "testkit/process.h"
#include "testkit/screenshot.h"

namespace testkit::ui {
namespace {

// In milliseconds, for each single message. A receiver that the system already regards as hung
// ends the wait sooner.
constexpr UINT kSendTimeout = 5000;

// A message that returns a value, sent with a time-out so that a hung program
// fails the test instead of hanging it.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR result = 0;
  // A time-out gives 0, the same value as a genuine zero result.
  if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeout, &result)) return 0;
  return static_cast<LRESULT>(result);
}

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted; empty text returns early because the conversion call rejects a length of 0.
std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring widen(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// An entry's text of a list or combo box (LB_GETTEXT/CB_GETLBTEXT and their lengths).
std::string entry_text(HWND hwnd, UINT len_msg, UINT text_msg, int index) {
  LRESULT len = send(hwnd, len_msg, index);
  if (len <= 0) return {};
  // The extra character is for the terminator the control writes: "alpha" needs 6. The buffer is
  // then cut to the count actually copied, since the reported length may be larger than the text.
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = send(hwnd, text_msg, index, reinterpret_cast<LPARAM>(buf.data()));
  if (got <= 0) return {};
  buf.resize(static_cast<size_t>(got));
  return narrow(buf);
}

// The top-level window is checked too, because a modal dialog disables its owner while the owner's
// controls still report themselves enabled.
bool can_use(HWND control) {
  if (!IsWindow(control) || !IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
  HWND top = GetAncestor(control, GA_ROOT);
  return top && IsWindowEnabled(top);
}

// Drops a single "&" and keeps the character after it: "&Yes" becomes "Yes" and "A && B" becomes
// "A & B". A "&" at the very end stays.
std::string strip_mnemonic(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out.push_back(s[i]);
  }
  return out;
}

struct EnumState {
  DWORD pid;
  std::vector<HWND> found;
};

// Returning TRUE keeps the enumeration going, so all windows of the process are collected and not
// just the first.
BOOL CALLBACK collect_top(HWND hwnd, LPARAM lp) {
  auto* st = reinterpret_cast<EnumState*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == st->pid && IsWindowVisible(hwnd)) st->found.push_back(hwnd);
  return TRUE;
}

// A missing, hidden, empty or tiny icon control counts as no icon and is never captured. Otherwise
// the pixels decide.
Icon classify_icon(HWND icon_control) {
  if (!icon_control || !IsWindowVisible(icon_control)) return Icon::none;
  if (send(icon_control, STM_GETICON) == 0) return Icon::none;
  RECT r{};
  GetWindowRect(icon_control, &r);
  if (r.right - r.left < 4 || r.bottom - r.top < 4) return Icon::none;
  // The system's icons differ by their main colour: red for an error, yellow for
  // a warning, blue for information (and questions, which the programs never ask
  // with an icon).
  auto px = capture_window(icon_control);
  long red = 0, yellow = 0, blue = 0;
  for (COLORREF c : px.pixels) {
    int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
    // Each pixel counts for one colour at most: (255,0,0) is red, (255,255,0) yellow and (0,0,255)
    // blue. White and grey count for none, so the background does not sway the result.
    if (R > 150 && G < 90 && B < 90) ++red;
    else if (R > 170 && G > 140 && B < 90) ++yellow;
    else if (B > 140 && R < 110) ++blue;
  }
  long most = std::max({red, yellow, blue});
  // Fewer than 10 pixels of the leading colour, as with an empty capture, is too little to name an
  // icon. On a tie red goes before yellow, and yellow before blue.
  if (most < 10) return Icon::other;
  if (most == red) return Icon::error;
  if (most == yellow) return Icon::warning;
  return Icon::information;
}

}  // namespace

std::vector<HWND> top_windows(DWORD pid) {
  EnumState st{pid, {}};
  EnumWindows(collect_top, reinterpret_cast<LPARAM>(&st));
  return st.found;
}

HWND find_window(DWORD pid, std::string_view title, std::string_view cls) {
  for (HWND h : top_windows(pid)) {
    if (!title.empty() && text(h) != title) continue;
    if (!cls.empty() && class_name(h) != cls) continue;
    return h;
  }
  return nullptr;
}

HWND wait_window(DWORD pid, std::string_view title, DWORD timeout_ms, std::string_view cls) {
  HWND found = nullptr;
  // The lambda stores the result of every try, so found is null after a time-out and holds the
  // match otherwise.
  wait_until([&] { return (found = find_window(pid, title, cls)) != nullptr; }, timeout_ms);
  return found;
}

bool wait_gone(HWND hwnd, DWORD timeout_ms) {
  return wait_until([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }, timeout_ms);
}

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. The size passed includes the terminator, while the count returned does not.
std::string text(HWND hwnd) {
  LRESULT len = send(hwnd, WM_GETTEXTLENGTH);
  if (len <= 0) return {};
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = send(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  buf.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
  return narrow(buf);
}

std::string class_name(HWND hwnd) {
  char buf[256] = {};
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

LONG_PTR style(HWND hwnd) { return GetWindowLongPtrA(hwnd, GWL_STYLE); }
bool is_visible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }
bool is_enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }
HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
std::string item_text(HWND dialog, int id) { return text(item(dialog, id)); }

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

RECT rect_in_client(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  HWND top = GetAncestor(control, GA_ROOT);
  // The RECT is mapped as two points, its top left and bottom right corners, from screen to client
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void set_text(HWND control, std::string_view value) {
  std::wstring w = widen(value);
  send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

void set_item_text(HWND dialog, int id, std::string_view value) { set_text(item(dialog, id), value); }

void type_text(HWND control, std::string_view value) {
  // A combo box takes the keys in its edit field.
  HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
  if (!edit) edit = control;
  set_text(edit, "");
  for (wchar_t c : widen(value)) send(edit, WM_CHAR, c, 1);
}

// Posted, because a sent click that opens a modal box would not return until that box closed. True
// means the click was queued, not that the program has handled it.
bool click(HWND button) {
  if (!can_use(button)) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

bool click_item(HWND dialog, int id) { return click(item(dialog, id)); }

bool is_checked(HWND dialog, int id) { return send(item(dialog, id), BM_GETCHECK) == BST_CHECKED; }

std::vector<std::string> combo_items(HWND combo) {
  std::vector<std::string> out;
  // An error comes back as -1, for which the loop does not run and the result is empty.
  LRESULT n = send(combo, CB_GETCOUNT);
  for (int i = 0; i < n; ++i) out.push_back(entry_text(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
  return out;
}

int combo_selection(HWND combo) { return static_cast<int>(send(combo, CB_GETCURSEL)); }

bool combo_select(HWND combo, int index) {
  if (!can_use(combo)) return false;
  // CB_SETCURSEL returns the new index, so a different value means that the entry was not
  // selected. It does not notify the parent by itself, hence the two notifications posted below,
  // with the control id in the low word and the code in the high word.
  if (send(combo, CB_SETCURSEL, index) != index) return false;
  HWND parent = GetParent(combo);
  int id = GetDlgCtrlID(combo);
  PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  return true;
}

std::vector<std::string> list_items(HWND list) {
  std::vector<std::string> out;
  LRESULT n = send(list, LB_GETCOUNT);
  for (int i = 0; i < n; ++i) out.push_back(entry_text(list, LB_GETTEXTLEN, LB_GETTEXT, i));
  return out;
}

int list_selection(HWND list) { return static_cast<int>(send(list, LB_GETCURSEL)); }

namespace {
bool list_mouse(HWND list, int index, bool twice) {
  if (!can_use(list)) return false;
  // Scrolls the entry into view first; otherwise its rectangle could lie outside the visible list
  // and the click would miss it.
  send(list, LB_SETTOPINDEX, index);
  RECT r{};
  // LB_GETITEMRECT writes a RECT: Wine carries it across processes.
  if (send(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)) == LB_ERR) return false;
  // Aims at the entry's middle: a rectangle from (0,16) to (100,32) gives the point (50,24).
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  // Windows delivers a double click as down, up, double click, up, so the single click above is
  // its first half.
  if (twice) {
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
  }
  return true;
}
}  // namespace

bool list_click(HWND list, int index) { return list_mouse(list, index, false); }
bool list_double_click(HWND list, int index) { return list_mouse(list, index, true); }

// GetFocus would tell only about the calling thread's own queue, so the window's thread is asked
// for its focus. Null means either no focus or a failed query.
HWND focus_of(HWND top) {
  GUITHREADINFO gti{};
  gti.cbSize = sizeof gti;
  DWORD tid = GetWindowThreadProcessId(top, nullptr);
  if (!GetGUIThreadInfo(tid, &gti)) return nullptr;
  return gti.hwndFocus;
}

bool wait_takes_input(HWND top, DWORD timeout_ms) {
  return wait_until(
      [&] {
        if (!IsWindow(top) || !IsWindowVisible(top) || !IsWindowEnabled(top)) return false;
        // No focus at all (another program is in front): press_key posts to top itself.
        HWND focus = focus_of(top);
        // A focused control inside the window is fine, but focus in another top-level window of
        // the thread would draw the keys away.
        return !focus || focus == top || GetAncestor(focus, GA_ROOT) == top;
      },
      timeout_ms);
}

bool press_key(HWND top, UINT vk) {
  if (!IsWindow(top) || !IsWindowEnabled(top)) return false;
  // The key goes to the focused control, as real typing would, so the dialog's message loop can
  // turn Enter or Escape into a button command.
  HWND target = focus_of(top);
  if (!target) target = top;
  UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and bits 16 to 23 hold the scan code. Key-up also sets bits
  // 30 and 31, for "was down" and "being released": Enter, scan code 0x1C, gives 0x001C0001 and
  // then 0xC01C0001.
  PostMessageW(target, WM_KEYDOWN, vk, 1 | (static_cast<LPARAM>(scan) << 16));
  PostMessageW(target, WM_KEYUP, vk, 1 | (static_cast<LPARAM>(scan) << 16) | (3u << 30));
  return true;
}

void close_from_system_menu(HWND top) { PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

const char* icon_name(Icon icon) {
  switch (icon) {
    case Icon::none: return "none";
    case Icon::error: return "error";
    case Icon::information: return "information";
    case Icon::warning: return "warning";
    case Icon::question: return "question";
    case Icon::other: return "other";
  }
  return "?";
}

std::string MessageBoxInfo::button_texts() const {
  std::string out;
  for (const auto& b : buttons) {
    if (!out.empty()) out += "|";
    out += strip_mnemonic(b.text);
  }
  return out;
}

bool looks_like_message_box(HWND hwnd) {
  if (class_name(hwnd) != "#32770") return false;
  bool has_text = false;
  for (HWND c : children(hwnd)) {
    std::string cls = class_name(c);
    if (cls == "Button") {
      // Button types 0 and 1 are the plain and default push buttons. Check boxes, radio buttons
      // and group boxes have higher values and rule the window out.
      if ((style(c) & BS_TYPEMASK) > BS_DEFPUSHBUTTON) return false;
    } else if (cls == "Static") {
      // The static control with id 0xFFFF carries the message. Without it the window is not
      // accepted, which also holds off a box whose controls are not all created yet.
      if (GetDlgCtrlID(c) == 0xFFFF) has_text = true;
    } else {
      return false;
    }
  }
  return has_text;
}

MessageBoxInfo read_message_box(HWND box) {
  MessageBoxInfo info;
  info.hwnd = box;
  info.caption = text(box);
  HWND icon_control = nullptr;
  for (HWND c : children(box)) {
    std::string cls = class_name(c);
    if (cls == "Button") {
      // Hidden buttons are left out, as the user cannot see or press them.
      if (IsWindowVisible(c)) info.buttons.push_back({GetDlgCtrlID(c), text(c)});
    } else if (cls == "Static") {
      if (GetDlgCtrlID(c) == 0xFFFF) {
        info.text = text(c);
      } else if ((style(c) & SS_TYPEMASK) == SS_ICON) {
        icon_control = c;
      }
    }
  }
  // Done after the loop, because classifying captures the screen; a box without an icon control
  // passes null and gets Icon::none.
  info.icon = classify_icon(icon_control);
  return info;
}

std::optional<MessageBoxInfo> wait_message_box(DWORD pid, std::string_view caption,
                                               DWORD timeout_ms) {
  HWND found = nullptr;
  wait_until(
      [&] {
        for (HWND h : top_windows(pid)) {
          if (!caption.empty() && text(h) != caption) continue;
          // A window with the right caption but other controls is passed over, and the search goes
          // on until the time-out. The contents are read once, after the wait has succeeded.
          if (looks_like_message_box(h)) {
            found = h;
            return true;
          }
        }
        return false;
      },
      timeout_ms);
  if (!found) return std::nullopt;
  return read_message_box(found);
}

bool answer(const MessageBoxInfo& box, int button_id) {
  // A missing, hidden or disabled button fails at once, without waiting for the box to close.
  if (!click(item(box.hwnd, button_id))) return false;
  return wait_gone(box.hwnd);
}

}  // namespace testkit::ui
