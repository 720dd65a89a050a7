#pragma once

#include <QImage>

#include "report/DisplayList.h"

class QPainter;

namespace rpt {

// Replays a page's display list on a painter whose device origin is the
// paper's corner (full-page printers, PDF writers, images). Millimetres
// become device pixels at the device's resolution; the painter is left
// untransformed so that lines and bars can keep to whole pixels.
void RenderPage(QPainter& painter, const Page& page);

// A page as a picture on white, at the given resolution.
QImage RenderPageImage(const Page& page, double dotsPerInch);

}  // namespace rpt
