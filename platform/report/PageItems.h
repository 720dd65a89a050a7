#pragma once

#include <QPointF>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "report/PageItem.h"

namespace rpt {

// The items of a page, kept small: a page holds the prints of its bands, each
// a shared layout placed at the band's origin with the print's own texts and
// pictures. A thousand pages of a name list take a few kilobytes each.
class PageItems {
 public:
  // An item as it stands on the page.
  void push_back(PageItem item);
  // A print of layout at origin: texts holds the text of each of its text
  // items, pictures the drawing of each picture item, in their order.
  void AddPrint(const std::shared_ptr<const BandLayout>& layout, QPointF origin,
                const std::vector<QString>& texts, const std::vector<PictureDraw>& pictures);
  // Gives back the room that growing left over (the page is complete).
  void Squeeze();

  bool empty() const { return prints_.empty(); }
  // The items as they stand on the page, in print order (copies).
  std::vector<PageItem> All() const;

  // Calls visitor for each item in print order, without copying it:
  // (const ShapeItem&, QPointF origin), (const TextItem&, QPointF origin,
  // QStringView text) and (const PictureItem&, QPointF origin, const
  // PictureDraw&). The item's box is relative to origin.
  template <class Visitor>
  void Visit(Visitor&& visitor) const;

 private:
  struct Print {
    QPointF origin;
    std::uint32_t layout;  // in layouts_
  };
  std::uint32_t layoutIndex(const std::shared_ptr<const BandLayout>& layout);

  std::vector<std::shared_ptr<const BandLayout>> layouts_;
  std::vector<Print> prints_;
  QString texts_;                        // every print's texts, one after another
  std::vector<std::uint32_t> textEnds_;  // where each text ends in texts_
  std::vector<PictureDraw> pictures_;
};

template <class Visitor>
void PageItems::Visit(Visitor&& visitor) const {
  std::size_t text = 0;
  std::size_t picture = 0;
  std::uint32_t start = 0;
  for (const Print& print : prints_) {
    for (const PageItem& item : layouts_[print.layout]->items) {
      if (const auto* t = std::get_if<TextItem>(&item)) {
        const std::uint32_t end = textEnds_[text++];
        visitor(*t, print.origin, QStringView(texts_).sliced(start, end - start));
        start = end;
      } else if (const auto* s = std::get_if<ShapeItem>(&item)) {
        visitor(*s, print.origin);
      } else if (const auto* p = std::get_if<PictureItem>(&item)) {
        visitor(*p, print.origin, pictures_[picture++]);
      }
    }
  }
}

}  // namespace rpt
