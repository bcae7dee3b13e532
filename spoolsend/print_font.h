// The font dialog of "-f": screen and printer fonts of the queue's context.
#pragma once
#include <windows.h>

// Shows the font dialog for the printer context and returns the chosen font,
// or none when the user cancelled (or the dialog or the font failed).
HFONT choose_print_font(HDC context);

// The chosen font is made as high as its chosen size on the printer: the
// dialog's size in tenths of a point at the context's vertical resolution. A
// printer font takes whole points only (the fraction is dropped).
void apply_printer_font_height(LOGFONTA& font, const CHOOSEFONTA& choice, int pixels_per_inch_y);
