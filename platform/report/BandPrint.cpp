/*
 * Builds a band's layout while comparing it with the band's previous one, so that unchanged prints
 * share one layout object. Begin resets the state, the Add calls follow in print order, and
 * PlaceOn hands over the result; the next print needs a new Begin. Texts and drawings are gathered
 * beside the layout, since they may differ from print to print.
 */
#include "report/BandPrint.h"

#include <utility>

namespace rpt {

namespace {

// Exactly the same place: QRectF's own comparison is fuzzy.
bool sameBox(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

std::vector<PageItem> BandPrint::prefix(std::size_t count) const {
  if (!previous_) return {};
  return {previous_->items.begin(), previous_->items.begin() + static_cast<std::ptrdiff_t>(count)};
}

void BandPrint::Begin(std::shared_ptr<const BandLayout> previous) {
  previous_ = std::move(previous);
  matched_ = 0;
  different_.reset();
  texts_.clear();
  pictures_.clear();
}

template <class Item, class Same, class Make>
void BandPrint::take(Same same, Make make) {
  // Once one item differs, later ones are appended without comparison. If the third of five
  // differs, matched_ is 2 and the new layout starts with copies of the first two.
  if (!different_) {
    if (previous_ && matched_ < previous_->items.size()) {
      const auto* item = std::get_if<Item>(&previous_->items[matched_]);
      if (item && same(*item)) {
        ++matched_;
        return;
      }
    }
    different_ = std::make_shared<BandLayout>(BandLayout{prefix(matched_)});
  }
  different_->items.push_back(make());
}

void BandPrint::AddText(const QString& source, const QRectF& box, const TextStyle& style,
                        const QString& text) {
  take<TextItem>(
      [&](const TextItem& t) {
        return t.source == source && sameBox(t.box, box) && t.style == style;
      },
      [&] {
        return TextItem{source, box, QString(), style};
      });
  // Stored even when the item matched, so that the texts line up with the layout's text items.
  texts_.push_back(text);
}

void BandPrint::AddShape(const QString& source, ShapeKind shape, const QRectF& box, double penMm) {
  take<ShapeItem>(
      [&](const ShapeItem& s) {
        return s.source == source && s.shape == shape && sameBox(s.box, box) && s.penMm == penMm;
      },
      [&] {
        return ShapeItem{source, shape, box, penMm};
      });
}

void BandPrint::AddPicture(const QString& source, const QRectF& box, const PictureDraw& draw) {
  take<PictureItem>([&](const PictureItem& p) { return p.source == source && sameBox(p.box, box); },
                    [&] {
                      return PictureItem{source, box, {}};
                    });
  pictures_.push_back(draw);
}

std::shared_ptr<const BandLayout> BandPrint::PlaceOn(PageItems& items, QPointF origin) {
  std::shared_ptr<const BandLayout> layout;
  // Three outcomes: a layout of its own, the previous one when every item matched, or a shortened
  // copy when this print stopped early, say after 3 of 5 items.
  if (different_)
    layout = std::move(different_);
  else if (previous_ && matched_ == previous_->items.size())
    layout = previous_;
  else
    layout = std::make_shared<BandLayout>(BandLayout{prefix(matched_)});
  if (!layout->items.empty()) items.AddPrint(layout, origin, texts_, pictures_);
  return layout;
}

}  // namespace rpt
