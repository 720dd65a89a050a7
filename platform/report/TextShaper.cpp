/*
 * Turns texts into positioned glyphs and keeps the results, so that a repeated text costs only a
 * lookup. Shape finds the Face of the style, looks in its cache for the direction and, on a miss,
 * calls ShapeUpright or ShapeVertical. Both build on Glyphs, the vertical way through a second
 * cache of single characters. Glyphs name their raw font by an index into a list shared by all
 * faces, so they can be drawn only with the shaper that made them.
 */
#include "report/TextShaper.h"

#include <QGlyphRun>
#include <QTextLayout>

#include "report/PrintFonts.h"
#include "report/VerticalText.h"

namespace rpt {

namespace {

// Enough for every name of a long list; a cache that grows past it starts
// again.
constexpr std::size_t kMaxTexts = 100000;

// Owns nothing: the view is valid only as long as the text behind it.
std::u16string_view View(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// What is kept for one family, size and weight. Direction is not part of the key, since both
// directions use the same font and differ only in their caches. Members are initialised in the
// order declared, so font must stay ahead of metrics, and metrics ahead of advances.
struct TextShaper::Face {
  Face(const TextStyle& style, const QPaintDevice* device)
      : family(style.family),
        pointSize(style.pointSize),
        bold(style.bold),
        font(MakeFont(style)),
        metrics(font, device),
        advances(metrics) {}

  QString family;
  double pointSize;
  bool bold;
  QFont font;
  QFontMetricsF metrics;
  CharAdvances advances;
  Texts upright;
  Texts vertical;
  QHash<QString, std::vector<ShapedGlyph>> characters;
};

TextShaper::TextShaper(const QPaintDevice* device) : device_(device) {}

TextShaper::~TextShaper() = default;

// Faces are held by pointer, so a reference returned here survives the growth of the list.
TextShaper::Face& TextShaper::FaceOf(const TextStyle& style) {
  for (auto& face : faces_)
    if (face->family == style.family && face->pointSize == style.pointSize &&
        face->bold == style.bold)
      return *face;
  return *faces_.emplace_back(std::make_unique<Face>(style, device_));
}

// Fonts are only ever appended, so the indexes inside cached glyphs keep their meaning.
std::uint16_t TextShaper::RawFontIndex(const QRawFont& font) {
  for (std::size_t i = 0; i < rawFonts_.size(); ++i)
    if (rawFonts_[i] == font) return static_cast<std::uint16_t>(i);
  rawFonts_.push_back(font);
  return static_cast<std::uint16_t>(rawFonts_.size() - 1);
}

// As QPainter::drawText would draw it, faces standing in for missing
// characters included.
std::vector<ShapedGlyph> TextShaper::Glyphs(Face& face, const QString& text) {
  QTextLayout layout(text, face.font, device_);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<ShapedGlyph> glyphs;
  if (!line.isValid()) return glyphs;
  // The layout measures from the top of the line. Taking off the ascent moves the origin to the
  // baseline: with an ascent of 12, a glyph at y 12 comes out at 0.
  const double baseline = line.ascent();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const std::uint16_t font = RawFontIndex(run.rawFont());
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
      glyphs.push_back({positions[i] - QPointF(0, baseline), indexes[i], font, false});
  }
  return glyphs;
}

// The reference holds until the next insertion into the hash, so finish with one character before
// asking for another.
const std::vector<ShapedGlyph>& TextShaper::CharGlyphs(Face& face, const QString& character) {
  auto it = face.characters.find(character);
  if (it == face.characters.end()) it = face.characters.insert(character, Glyphs(face, character));
  return it.value();
}

// Cell by cell as DrawVertical draws the line.
ShapedText TextShaper::ShapeVertical(Face& face, const QString& text) {
  const double ascent = face.metrics.ascent();
  const double descent = face.metrics.descent();
  const VerticalRun line = LayoutVertical(text, face.advances);
  ShapedText shaped;
  shaped.advance = line.advance;
  // With ascent 12, descent 4, and a turned cell at offset 32 with advance 16, from is (-16, 44).
  // In the turned frame that is the point (44, 16) of the line, the same spot DrawVertical
  // reaches.
  for (const VerticalCell& cell : line.cells) {
    // Upright: drawn from (offset, ascent). Turned: drawn from
    // (-advance / 2, (ascent - descent) / 2) in a frame turned about
    // (offset + advance / 2, (ascent + descent) / 2).
    const QPointF from = cell.turned
                             ? QPointF(-cell.advance / 2 - (ascent + descent) / 2,
                                       (ascent - descent) / 2 + cell.offset + cell.advance / 2)
                             : QPointF(cell.offset, ascent);
    // Copies each glyph, because the cached one must stay free of this cell's position and turn.
    for (ShapedGlyph glyph : CharGlyphs(face, cell.glyph)) {
      glyph.pos += from;
      glyph.turned = cell.turned;
      shaped.glyphs.push_back(glyph);
    }
  }
  return shaped;
}

ShapedText TextShaper::ShapeUpright(Face& face, const QString& text) {
  ShapedText shaped;
  shaped.advance = face.metrics.horizontalAdvance(text);
  shaped.glyphs = Glyphs(face, text);
  // Moves the origin from the baseline back to the line's top left corner, where ShapedGlyph
  // positions start.
  for (ShapedGlyph& glyph : shaped.glyphs) glyph.pos.ry() += face.metrics.ascent();
  return shaped;
}

const ShapedText& TextShaper::Shape(const TextStyle& style, QStringView text) {
  Face& face = FaceOf(style);
  Texts& texts = style.vertical ? face.vertical : face.upright;
  // The transparent hash lets the view be looked up without building a string for a text already
  // known.
  if (auto it = texts.find(View(text)); it != texts.end()) return it->second;
  // Clearing ends the life of the results handed out from this cache, so a caller must not hold
  // one across another call to Shape. Insertion alone leaves them valid.
  if (texts.size() >= kMaxTexts) texts.clear();
  const QString copy = text.toString();
  ShapedText shaped = style.vertical ? ShapeVertical(face, copy) : ShapeUpright(face, copy);
  return texts.emplace(std::u16string(View(text)), std::move(shaped)).first->second;
}

}  // namespace rpt
