#pragma once

namespace launcher {

// Pixel heights of the main menu's fonts for a screen.
struct MenuFonts {
  int body = 0;
  int title = 0;
  bool autoSized = false;  // grown with the screen height
};

// Ten points at the screen's resolution; with the setting AutoFont on and a
// screen taller than 480 pixels, grown in proportion to the height but never
// above 15 pixels. The title is one and a half times as high (twice under
// code page 936).
MenuFonts menuFontHeights(int dpiY, int screenHeight, bool autoFont, bool codePage936);

}  // namespace launcher
