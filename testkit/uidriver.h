// Drives another process's windows as an operator would: find a window, read
// what it shows, type into and pick from its controls, press its buttons and
// keys. Everything goes through the window's own message handling (posted
// clicks, keys and mouse messages), so the program under test needs nothing of
// its own for it. Texts cross processes as UTF-16 and come back as ANSI.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit::ui {

constexpr DWORD kDefaultTimeout = 10000;

// Visible top-level windows of a process, in z-order.
std::vector<HWND> top_windows(DWORD pid);
// The first visible top-level window of the process with this title (exact; an
// empty title matches any) and, when given, this class ("#32770" for dialogs).
HWND find_window(DWORD pid, std::string_view title, std::string_view cls = {});
HWND wait_window(DWORD pid, std::string_view title, DWORD timeout_ms = kDefaultTimeout,
                 std::string_view cls = {});
// True once the window no longer exists or is hidden.
bool wait_gone(HWND hwnd, DWORD timeout_ms = kDefaultTimeout);

std::string text(HWND hwnd);
std::string class_name(HWND hwnd);
LONG_PTR style(HWND hwnd);
bool is_visible(HWND hwnd);
bool is_enabled(HWND hwnd);
HWND item(HWND dialog, int id);
std::string item_text(HWND dialog, int id);
// Child windows directly below a window, in z-order (template order for dialogs).
std::vector<HWND> children(HWND parent);
// The control's rectangle in its top-level window's client coordinates.
RECT rect_in_client(HWND control);

// Typing: replaces an edit field's (or a combo box's edit field's) text.
void set_text(HWND control, std::string_view value);
void set_item_text(HWND dialog, int id, std::string_view value);
// Typing key by key: empties the field, then sends each character as the
// keyboard does (WM_CHAR), so that the field's own limits and scrolling apply.
void type_text(HWND control, std::string_view value);

// Buttons. A click is refused (false) when a user could not make it: the button
// or its window is disabled or hidden.
bool click(HWND button);
bool click_item(HWND dialog, int id);
bool is_checked(HWND dialog, int id);

// Combo boxes.
std::vector<std::string> combo_items(HWND combo);
int combo_selection(HWND combo);
// Picks an entry as the drop-down list would: selects it and tells the parent.
bool combo_select(HWND combo, int index);

// List boxes: the mouse on an entry.
std::vector<std::string> list_items(HWND list);
int list_selection(HWND list);
bool list_click(HWND list, int index);
bool list_double_click(HWND list, int index);

// Keys go to the window that has the focus in the window's thread.
bool press_key(HWND top, UINT vk);
inline bool press_enter(HWND top) { return press_key(top, VK_RETURN); }
inline bool press_escape(HWND top) { return press_key(top, VK_ESCAPE); }
HWND focus_of(HWND top);
// True once the window is visible and enabled and no other window of its thread
// holds the keyboard focus: keys pressed now reach it.
bool wait_takes_input(HWND top, DWORD timeout_ms = kDefaultTimeout);
// The system menu's Close.
void close_from_system_menu(HWND top);

// Message boxes.
enum class Icon { none, error, information, warning, question, other };
const char* icon_name(Icon icon);

struct Button {
  int id;
  std::string text;
};

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;
  std::vector<Button> buttons;  // in the box's order
  Icon icon = Icon::none;
  // The button texts without mnemonics, joined by "|": "OK", "Yes|No".
  std::string button_texts() const;
};

// True when the window is built like a message box (a dialog whose only controls
// are its icon, its text and its buttons).
bool looks_like_message_box(HWND hwnd);
MessageBoxInfo read_message_box(HWND box);
// Waits for a message box of the process, with this caption when one is given.
std::optional<MessageBoxInfo> wait_message_box(DWORD pid, std::string_view caption = {},
                                               DWORD timeout_ms = kDefaultTimeout);
// Presses the box's button with this id (IDOK, IDYES, ...) and waits until it is gone.
bool answer(const MessageBoxInfo& box, int button_id);

}  // namespace testkit::ui
