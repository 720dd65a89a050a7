/*
 * Computes the menu's font heights from screen figures alone, in whole pixels.
 */
#include "launcher/shell/MenuFonts.h"

namespace launcher {

MenuFonts menuFontHeights(int dpiY, int screenHeight, bool autoFont, bool codePage936) {
  MenuFonts f;
  // At 96 dpi this is 960 / 72 = 13; a height of 768 grows it to 20, capped to 15, with title 22.
  int h = dpiY * 10 / 72;
  if (autoFont && screenHeight > 480) {
    h = screenHeight * h / 480;
    f.autoSized = true;
    if (h > 15) h = 15;
  }
  f.body = h;
  f.title = codePage936 ? 2 * h : static_cast<int>(h * 1.5);
  return f;
}

}  // namespace launcher
