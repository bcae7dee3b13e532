/*
 * Keeps a directory's path from the root down, followed by its subdirectories, in entries_, and
 * mirrors it row by row in an owner-drawn list box, so a list index is also an index into
 * entries_. Start-up, set_path and a double click all end in show, which replaces both together.
 * Change is raised by set_path alone, after the new state is in place, so a handler can read
 * path() and list().
 */
#include <algorithm>

#include "forms/file_system_lists.h"
#include "forms/fs_paths.h"

namespace forms {
namespace {

constexpr int kIndent = 8;       // pixels per level
constexpr int kGlyphWidth = 13;  // the folder picture
constexpr int kGlyphHeight = 10;

// A small folder: filled for the directories on the path, hollow for the ones below.
void draw_folder(HDC dc, int x, int y, bool open) {
  HBRUSH fill = CreateSolidBrush(open ? RGB(240, 200, 80) : RGB(255, 255, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 96, 0));
  HGDIOBJ old_brush = SelectObject(dc, fill);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Rectangle(dc, x, y, x + 6, y + 3);                             // the tab
  Rectangle(dc, x, y + 2, x + kGlyphWidth, y + kGlyphHeight);    // the body
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(fill);
  DeleteObject(pen);
}

}  // namespace

void DirListBox::created() {
  path_.clear();
  entries_.clear();
  // Goes to show directly, so filling the list at start-up raises no Change.
  if (auto cwd = fs::resolve_directory(".")) show(*cwd);
}

std::string DirListBox::list(int index) const {
  if (index < 0 || index >= list_count()) return {};
  return entries_[static_cast<size_t>(index)].name;
}

// Expects a full path. The subdirectories are read before anything is changed, so a failure leaves
// the old list standing. For C:\a\b with c and d below it, the rows are C:\, a, b, c, d at depths
// 0, 1, 2, 3, 3, and current is 2.
bool DirListBox::show(const std::string& full) {
  auto below = fs::subdirectories(full);
  if (!below) return false;
  fs::SplitPath parts = fs::split(full);
  std::vector<Entry> entries;
  entries.push_back({parts.root, parts.root, 0, true});
  std::string at = parts.root;
  for (const auto& name : parts.names) {
    at = fs::join(at, name);
    entries.push_back({name, at, static_cast<int>(entries.size()), true});
  }
  int current = static_cast<int>(entries.size()) - 1;
  for (const auto& name : *below) entries.push_back({name, fs::join(full, name), current + 1, false});

  path_ = full;
  entries_ = std::move(entries);
  // Redrawing is off while the rows are replaced, which avoids flicker; the list is then redrawn
  // as a whole.
  send(WM_SETREDRAW, FALSE);
  send(LB_RESETCONTENT);
  for (const auto& e : entries_) send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
  send(LB_SETCURSEL, static_cast<WPARAM>(current));
  // Leaves up to two ancestors in view above the current directory: row 5 puts row 3 at the top,
  // row 1 puts row 0 there.
  send(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, current - 2)));
  send(WM_SETREDRAW, TRUE);
  if (HWND h = hwnd()) InvalidateRect(h, nullptr, TRUE);
  return true;
}

bool DirListBox::set_path(std::string_view text) {
  if (!hwnd()) return false;
  auto full = fs::resolve_directory(text);
  if (!full) return false;
  // Compared without regard to case. Setting the same directory again rereads it but raises no
  // Change.
  bool same = lstrcmpiA(full->c_str(), path_.c_str()) == 0;
  if (!show(*full)) return false;
  if (!same) raise(Change);
  return true;
}

void DirListBox::notify(int code) {
  if (code != LBN_DBLCLK) return;
  int index = static_cast<int>(send(LB_GETCURSEL));
  if (index >= 0 && index < list_count()) {
    // A copy, because show replaces entries_ and a reference into it would be left dangling.
    std::string target = entries_[static_cast<size_t>(index)].path;
    set_path(target);
  }
}

bool DirListBox::measure_item(HWND dialog, MEASUREITEMSTRUCT& mis) {
  HDC dc = GetDC(dialog);
  auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  // The larger of text and folder picture, each with a margin: a text height of 13 gives 15, one
  // of 10 gives 14.
  mis.itemHeight = static_cast<UINT>(std::max<LONG>(tm.tmHeight + 2, kGlyphHeight + 4));
  return true;
}

bool DirListBox::draw_item(const DRAWITEMSTRUCT& dis) {
  HDC dc = dis.hDC;
  RECT row = dis.rcItem;
  FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
  // An itemID of -1 means an empty list that has the focus. The size check also covers a row drawn
  // while entries_ does not hold it.
  if (dis.itemID == static_cast<UINT>(-1) || dis.itemID >= entries_.size()) {
    if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &row);
    return true;
  }
  const Entry& e = entries_[dis.itemID];
  int x = row.left + 2 + e.depth * kIndent;
  draw_folder(dc, x, row.top + (row.bottom - row.top - kGlyphHeight) / 2, e.open);

  RECT label = row;
  label.left = x + kGlyphWidth + 4;
  SIZE size{};
  GetTextExtentPoint32A(dc, e.name.c_str(), static_cast<int>(e.name.size()), &size);
  // The highlight covers the name and a small margin, not the whole row, and stops at the row's
  // edge.
  label.right = std::min<LONG>(row.right, label.left + size.cx + 4);
  bool selected = (dis.itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT text = label;
  text.left += 2;
  DrawTextA(dc, e.name.c_str(), static_cast<int>(e.name.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &label);
  return true;
}

}  // namespace forms
