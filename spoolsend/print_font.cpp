#include "spoolsend/print_font.h"

#include <commdlg.h>

void apply_printer_font_height(LOGFONTA& font, const CHOOSEFONTA& choice, int pixels_per_inch_y) {
  if (choice.nFontType & PRINTER_FONTTYPE) {
    font.lfHeight = MulDiv(-pixels_per_inch_y, choice.iPointSize / 10, 72);
  } else {
    // The dialog's height of a screen font is in the screen's pixels, a third
    // or less of the printer's: the chosen size is made again on the printer.
    font.lfHeight = MulDiv(-pixels_per_inch_y, choice.iPointSize, 720);
  }
}

HFONT choose_print_font(HDC context) {
  LOGFONTA font{};
  CHOOSEFONTA choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = nullptr;
  choice.hDC = context;
  choice.lpLogFont = &font;
  choice.Flags = CF_SCREENFONTS | CF_PRINTERFONTS;
  if (!ChooseFontA(&choice)) return nullptr;
  apply_printer_font_height(font, choice, GetDeviceCaps(context, LOGPIXELSY));
  return CreateFontIndirectA(&font);
}
