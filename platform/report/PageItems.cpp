/*
 * Stores a page as prints, each an origin and the index of a shared layout, with texts and
 * drawings kept apart in print order. Items enter through AddPrint, also from push_back, which
 * wraps a single item in a layout of its own. All goes the other way and builds complete items in
 * page coordinates.
 */
#include "report/PageItems.h"

#include <algorithm>
#include <utility>

#include "report/Overloaded.h"

namespace rpt {

std::uint32_t PageItems::layoutIndex(const std::shared_ptr<const BandLayout>& layout) {
  // A page prints few layouts, the last ones again and again.
  const std::size_t look = std::min<std::size_t>(layouts_.size(), 4);
  // Layouts are compared by address, newest first: with six stored, indices 5 to 2 are tried. An
  // older one is stored again, which costs only an entry.
  for (std::size_t i = layouts_.size(); i > layouts_.size() - look; --i)
    if (layouts_[i - 1] == layout) return static_cast<std::uint32_t>(i - 1);
  layouts_.push_back(layout);
  return static_cast<std::uint32_t>(layouts_.size() - 1);
}

void PageItems::push_back(PageItem item) {
  std::vector<QString> texts;
  std::vector<PictureDraw> pictures;
  if (auto* text = std::get_if<TextItem>(&item)) texts.push_back(std::exchange(text->text, {}));
  if (auto* picture = std::get_if<PictureItem>(&item))
    pictures.push_back(std::exchange(picture->draw, {}));
  auto layout = std::make_shared<BandLayout>();
  layout->items.push_back(std::move(item));
  // The item's box already counts from the paper's corner, hence the zero origin.
  AddPrint(layout, QPointF(), texts, pictures);
}

void PageItems::AddPrint(const std::shared_ptr<const BandLayout>& layout, QPointF origin,
                         const std::vector<QString>& texts,
                         const std::vector<PictureDraw>& pictures) {
  prints_.push_back(Print{origin, layoutIndex(layout)});
  for (const QString& text : texts) {
    texts_ += text;
    // Ends are running totals in the joined string: on a new page AB, an empty text and CDE give
    // 2, 2 and 5. The empty text needs its end too, to keep one end per text.
    textEnds_.push_back(static_cast<std::uint32_t>(texts_.size()));
  }
  pictures_.insert(pictures_.end(), pictures.begin(), pictures.end());
}

void PageItems::Squeeze() {
  layouts_.shrink_to_fit();
  prints_.shrink_to_fit();
  texts_.squeeze();
  textEnds_.shrink_to_fit();
  pictures_.shrink_to_fit();
}

std::vector<PageItem> PageItems::All() const {
  std::vector<PageItem> items;
  Visit(Overloaded{[&](const TextItem& t, QPointF origin, QStringView text) {
                     // Other prints may share the layout, so a copy is moved to the origin.
                     TextItem item = t;
                     item.box.translate(origin);
                     item.text = text.toString();
                     items.push_back(std::move(item));
                   },
                   [&](const ShapeItem& s, QPointF origin) {
                     ShapeItem item = s;
                     item.box.translate(origin);
                     items.push_back(std::move(item));
                   },
                   [&](const PictureItem& p, QPointF origin, const PictureDraw& draw) {
                     PictureItem item = p;
                     item.box.translate(origin);
                     item.draw = draw;
                     items.push_back(std::move(item));
                   }});
  return items;
}

}  // namespace rpt
