#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "report/Element.h"

class QPainter;

namespace rpt {

// Draws barcode modules as solid bars in a box given in device pixels:
// every module the same whole number of pixels wide, the symbol at the
// box's left after its quiet zone, the bars the box's full height. Returns
// the pixels of one module (0 when not even one pixel per module fits; then
// nothing is drawn).
int DrawBarcode(QPainter& painter, const QRectF& deviceBox, const std::vector<bool>& modules);

// The picture of a text in Code 128, for a picture element; the text is
// encoded once, here. Throws ReportError for text Code 128 cannot carry.
PictureDraw Code128Picture(const QString& text);

}  // namespace rpt
