/*
 * Shows one HelpPage as a form. The constructor sets what does not depend on the window's size,
 * such as fonts and the button's handler; loading fills in the texts and then lays out the
 * controls from top to bottom. Heights are measured in pixels from the real text, while fixed
 * distances are given in dialog units and converted.
 */
#include "help_form.h"

#include <string>

namespace {

constexpr std::string_view kCancelRow = "Returns you to the main dialog box";
constexpr std::string_view kHelpRow = "Displays this help message";

// Widths and heights in dialog units.
constexpr int kWidth = 300;
constexpr int kMargin = 7;
constexpr int kGap = 6;

}  // namespace

// Only a reference to the page is kept, so the page must outlive the form.
HelpForm::HelpForm(const HelpPage& page) : Form(FRM_HELP), page_(page) {
  set_back_colour(RGB(255, 255, 255));
  Command1.Click = [this] { Hide(); };
  lblTitle.set_font({"Arial", 13.5, true});
  lblButtons.set_font({"Arial", 9.75, true});
  // A negative index means no bold paragraph; otherwise it must be 0 to 3, as it is used as an
  // array index unchecked.
  if (page_.bold_paragraph >= 0) {
    lblParagraph[static_cast<size_t>(page_.bold_paragraph)].set_font({"MS Sans Serif", 8.25, true});
  }
}

void HelpForm::Form_Load() {
  set_caption(page_.caption);
  lblTitle.set_caption(page_.title);
  for (size_t i = 0; i < lblParagraph.size(); ++i) lblParagraph[i].set_caption(page_.paragraphs[i]);
  lblRow[0].set_caption(page_.ok_row);
  lblRow[1].set_caption(kCancelRow);
  lblRow[2].set_caption(kHelpRow);
  lay_out();
}

// The paragraphs take the height their text needs; everything below them
// moves down, and the form fits what it holds.
void HelpForm::lay_out() {
  HWND form = hwnd();
  // MapDialogRect converts with the dialog's own font, so the form's window must exist by now.
  auto px = [form](int x, int y) {
    RECT r{0, 0, x, y};
    MapDialogRect(form, &r);
    return POINT{r.right, r.bottom};
  };
  auto place = [form](int id, POINT at, POINT size) {
    SetWindowPos(GetDlgItem(form, id), nullptr, at.x, at.y, size.x, size.y, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const POINT width = px(kWidth, 0);
  const POINT text_width = px(kWidth - 2 * kMargin, 0);
  int y = px(0, 36).y;
  for (size_t i = 0; i < lblParagraph.size(); ++i) {
    HWND label = lblParagraph[i].hwnd();
    // An unused paragraph is hidden and leaves y alone, so no gap remains in its place.
    if (page_.paragraphs[i].empty()) {
      ShowWindow(label, SW_HIDE);
      continue;
    }
    HDC dc = GetDC(label);
    // A fresh device context does not carry the label's font; without this the height would be
    // measured for the wrong type.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    RECT need{0, 0, text_width.x, 0};
    std::string text(page_.paragraphs[i]);
    // DT_CALCRECT draws nothing and only extends need.bottom to the height of the wrapped text;
    // DT_NOPREFIX measures an ampersand as an ordinary character.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The old font goes back before the context is released, so that the label's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    place(lblParagraph[i].id(), {px(kMargin, 0).x, y}, {text_width.x, need.bottom + 2});
    y += need.bottom + 2 + px(0, kGap).y;
  }
  place(ID_help_lblButtons, {px(kMargin, 0).x, y}, {text_width.x, px(0, 12).y});
  y += px(0, 16).y;
  const int rows[] = {ID_help_picRow1, ID_help_picRow2, ID_help_picRow3};
  for (size_t i = 0; i < 3; ++i) {
    place(rows[i], {px(kMargin + 7, 0).x, y}, px(40, 14));
    // The text starts at unit 61 and is 300 - 14 - 54 = 232 wide, so it ends at 293, one margin
    // from the right edge.
    place(lblRow[i].id(), {px(kMargin + 54, 0).x, y + px(0, 3).y}, {px(kWidth - kMargin * 2 - 54, 0).x, px(0, 10).y});
    y += px(0, 18).y;
  }
  POINT button = px(70, 15);
  y += px(0, 4).y;
  place(ID_help_Command1, {(width.x - button.x) / 2, y}, button);
  y += button.y + px(0, kMargin).y;

  // So far y is the height of the client area; the frame and caption are added here, and the size
  // is taken as differences because left and top become negative.
  RECT frame{0, 0, width.x, y};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(form, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(form, GWL_EXSTYLE)));
  SetWindowPos(form, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
