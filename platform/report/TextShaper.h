#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/PageItem.h"

class QPaintDevice;

namespace rpt {

// A glyph of a shaped text. Upright glyphs stand at pos from the top left
// corner of the text's line; turned ones (the full-width characters of a
// vertical line) are drawn a quarter turn to the left, at pos in the turned
// frame, the line's corner adding (-top, left) there.
struct ShapedGlyph {
  QPointF pos;
  quint32 index = 0;
  std::uint16_t font = 0;  // TextShaper::RawFont
  bool turned = false;
};

struct ShapedText {
  double advance = 0;  // the line's length (the measure alignment uses)
  std::vector<ShapedGlyph> glyphs;
};

// Texts shaped into glyphs for one paint device, each text of a style once:
// names repeat all over a list, and a thousand pages draw the same
// characters again and again.
class TextShaper {
 public:
  explicit TextShaper(const QPaintDevice* device);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  const ShapedText& Shape(const TextStyle& style, QStringView text);
  const QRawFont& RawFont(std::uint16_t index) const { return rawFonts_[index]; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const {
      return std::hash<std::u16string_view>()(s);
    }
  };
  using Texts = std::unordered_map<std::u16string, ShapedText, Hash, std::equal_to<>>;
  struct Face;

  Face& FaceOf(const TextStyle& style);
  // The glyphs of text drawn at the origin of its baseline.
  std::vector<ShapedGlyph> Glyphs(Face& face, const QString& text);
  const std::vector<ShapedGlyph>& CharGlyphs(Face& face, const QString& character);
  ShapedText ShapeVertical(Face& face, const QString& text);
  ShapedText ShapeUpright(Face& face, const QString& text);
  std::uint16_t RawFontIndex(const QRawFont& font);

  const QPaintDevice* device_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<QRawFont> rawFonts_;
};

}  // namespace rpt
