// The font dialog of "-f": screen and printer fonts of the queue's context.
#pragma once
#include <windows.h>

// Shows the font dialog for the printer context and returns the chosen font,
// or none when the user cancelled (or the dialog or the font failed).
HFONT choose_print_font(HDC context);

// A printer font is made as high as its whole points on the printer: the
// dialog's size in tenths of a point, with the fraction dropped, at the
// context's vertical resolution. Screen fonts keep the dialog's height.
void apply_printer_font_height(LOGFONTA& font, const CHOOSEFONTA& choice, int pixels_per_inch_y);
