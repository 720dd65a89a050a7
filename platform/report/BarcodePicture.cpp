/*
 * Turns text into bar modules once and paints them later in whole device pixels, as often as the
 * picture is drawn.
 */
#include "report/BarcodePicture.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "report/Code128.h"

namespace rpt {

int DrawBarcode(QPainter& painter, const QRectF& deviceBox, const std::vector<bool>& modules) {
  // Rounding inward keeps the bars inside the box. Edges at 10.4 and 250.7 give left 11 and width
  // 239; 90 modules plus 20 quiet ones make 110, so a module is 2 pixels and the bars start at 31.
  const int left = static_cast<int>(std::ceil(deviceBox.left()));
  const int top = static_cast<int>(std::ceil(deviceBox.top()));
  const int width = static_cast<int>(std::floor(deviceBox.right())) - left;
  const int height = static_cast<int>(std::floor(deviceBox.bottom())) - top;
  const int total = static_cast<int>(modules.size()) + 2 * code128::kQuietModules;
  const int module = width / total;
  if (module < 1 || height < 1) return 0;

  int x = left + code128::kQuietModules * module;
  size_t i = 0;
  while (i < modules.size()) {
    // Equal neighbours are filled as one rectangle.
    size_t end = i;
    while (end < modules.size() && modules[end] == modules[i]) ++end;
    int runWidth = static_cast<int>(end - i) * module;
    if (modules[i]) painter.fillRect(x, top, runWidth, height, Qt::black);
    x += runWidth;
    i = end;
  }
  return module;
}

PictureDraw Code128Picture(const QString& text) {
  std::vector<bool> modules = code128::Modules(code128::Encode(text));
  return [modules = std::move(modules)](QPainter& painter, const QRectF& deviceBox) {
    DrawBarcode(painter, deviceBox, modules);
  };
}

}  // namespace rpt
