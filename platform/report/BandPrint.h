#pragma once

#include <QPointF>
#include <memory>
#include <vector>

#include "report/PageItems.h"

namespace rpt {

// Gathers one print of a band item by item: its layout, which is the band's
// previous one as long as the items match it (no item is copied then), and
// the print's texts and pictures.
class BandPrint {
 public:
  // previous: the band's last layout, or none.
  void Begin(std::shared_ptr<const BandLayout> previous);
  void AddText(const QString& source, const QRectF& box, const TextStyle& style,
               const QString& text);
  void AddShape(const QString& source, ShapeKind shape, const QRectF& box, double penMm);
  void AddPicture(const QString& source, const QRectF& box, const PictureDraw& draw);
  // The layout of this print (to pass as previous next time), placed on the
  // page at origin.
  std::shared_ptr<const BandLayout> PlaceOn(PageItems& items, QPointF origin);

 private:
  template <class Item, class Same, class Make>
  void take(Same same, Make make);
  // The first count items of the previous layout.
  std::vector<PageItem> prefix(std::size_t count) const;

  std::shared_ptr<const BandLayout> previous_;
  std::size_t matched_ = 0;                // items of previous_ matched so far
  std::shared_ptr<BandLayout> different_;  // a layout of its own, once an item differs
  std::vector<QString> texts_;
  std::vector<PictureDraw> pictures_;
};

}  // namespace rpt
