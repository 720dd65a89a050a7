/*
 * Lays out and draws lines of vertical text. The line still runs along x, and its full-width
 * characters are each turned a quarter left, which leaves them upright once the sheet is turned a
 * quarter right. LayoutVertical cuts a text into cells that DrawVertical paints, while
 * VerticalAdvance adds up the same widths without building cells. Both take their decisions from
 * IsFullWidth, Shown and CharAdvances, and must go on doing so for measured and drawn lengths to
 * agree.
 */
#include "report/VerticalText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringView>
#include <algorithm>
#include <array>
#include <utility>

namespace rpt {

// Works by exclusion: from 0x80 up a character counts as full-width unless it lies in one of the
// two half-width ranges. So 0xFF71 stays upright in the line, while 0x6A19 is turned.
bool IsFullWidth(char32_t c) {
  if (c < 0x80) return false;
  if (c >= 0xFF61 && c <= 0xFFDC) return false;  // half-width katakana and hangul
  if (c >= 0xFFE8 && c <= 0xFFEE) return false;  // half-width symbols
  return true;
}

namespace {

// Sorted by the horizontal form.
constexpr std::array<std::pair<char32_t, char32_t>, 32> kVerticalForms{{
    {0x2013, 0xFE32},  // –
    {0x2014, 0xFE31},  // —
    {0x2025, 0xFE30},  // ‥
    {0x2026, 0xFE19},  // …
    {0x3001, 0xFE11},  // 、
    {0x3002, 0xFE12},  // 。
    {0x3008, 0xFE3F},  // 〈
    {0x3009, 0xFE40},  // 〉
    {0x300A, 0xFE3D},  // 《
    {0x300B, 0xFE3E},  // 》
    {0x300C, 0xFE41},  // 「
    {0x300D, 0xFE42},  // 」
    {0x300E, 0xFE43},  // 『
    {0x300F, 0xFE44},  // 』
    {0x3010, 0xFE3B},  // 【
    {0x3011, 0xFE3C},  // 】
    {0x3014, 0xFE39},  // 〔
    {0x3015, 0xFE3A},  // 〕
    {0x3016, 0xFE17},  // 〖
    {0x3017, 0xFE18},  // 〗
    {0xFF01, 0xFE15},  // ！
    {0xFF08, 0xFE35},  // （
    {0xFF09, 0xFE36},  // ）
    {0xFF0C, 0xFE10},  // ，
    {0xFF1A, 0xFE13},  // ：
    {0xFF1B, 0xFE14},  // ；
    {0xFF1F, 0xFE16},  // ？
    {0xFF3B, 0xFE47},  // ［
    {0xFF3D, 0xFE48},  // ］
    {0xFF3F, 0xFE33},  // ＿
    {0xFF5B, 0xFE37},  // ｛
    {0xFF5D, 0xFE38},  // ｝
}};

}  // namespace

// The binary search relies on the table's order. 0x3001 gives 0xFE11; 0x3005 stops at the entry
// for 0x3008, does not equal it and comes back unchanged.
char32_t VerticalForm(char32_t c) {
  auto it = std::lower_bound(kVerticalForms.begin(), kVerticalForms.end(), c,
                             [](const auto& entry, char32_t key) { return entry.first < key; });
  return it != kVerticalForms.end() && it->first == c ? it->second : c;
}

// The cache is keyed by the character alone, so one instance can serve only one font. Characters
// above 0xFFFF take two UTF-16 units and are measured as a string.
double CharAdvances::Of(char32_t c) {
  if (auto it = known_.constFind(c); it != known_.constEnd()) return it.value();
  // A single character needs no shaping.
  const double advance = QChar::requiresSurrogates(c)
                             ? metrics_.horizontalAdvance(QString::fromUcs4(&c, 1))
                             : metrics_.horizontalAdvance(QChar(static_cast<char16_t>(c)));
  known_.insert(c, advance);
  return advance;
}

namespace {

char32_t Shown(char32_t c, bool turned) {
  return turned ? VerticalForm(c) : c;
}

}  // namespace

VerticalRun LayoutVertical(const QString& text, CharAdvances& advances) {
  VerticalRun line;
  // Going through UCS-4 makes a surrogate pair one cell instead of two.
  for (char32_t c : text.toUcs4()) {
    VerticalCell cell;
    cell.turned = IsFullWidth(c);
    const char32_t shown = Shown(c, cell.turned);
    cell.glyph = QString::fromUcs4(&shown, 1);
    // A cell starts where the line has ended so far: advances of 8, 16 and 16 give offsets 0, 8
    // and 24, and a line of 40.
    cell.offset = line.advance;
    // Measures the form that is drawn, which may differ in width from the character in the text.
    cell.advance = advances.Of(shown);
    line.advance += cell.advance;
    line.cells.push_back(std::move(cell));
  }
  return line;
}

// These advances last for one call; for many texts in a font, keep a CharAdvances and use the
// other overload.
VerticalRun LayoutVertical(const QString& text, const QFontMetricsF& metrics) {
  CharAdvances advances(metrics);
  return LayoutVertical(text, advances);
}

double VerticalAdvance(QStringView text, CharAdvances& advances) {
  double advance = 0;
  for (qsizetype i = 0; i < text.size();) {
    // As toUcs4 reads it: a lone surrogate is the replacement character.
    char32_t c = text[i].unicode();
    // A high surrogate at the very end has no partner to read and falls to the next branch. A pair
    // moves i twice, here and below.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    } else if (text[i].isSurrogate()) {
      c = QChar::ReplacementCharacter;
    }
    ++i;
    advance += advances.Of(Shown(c, IsFullWidth(c)));
  }
  return advance;
}

void DrawVertical(QPainter& painter, const VerticalRun& line, QPointF lineTopLeft,
                  const QFontMetricsF& metrics) {
  const double ascent = metrics.ascent();
  const double descent = metrics.descent();
  // The caller's transform, put back after each turned cell so that the next cell, and the caller,
  // find it unchanged.
  const QTransform upright = painter.transform();
  for (const VerticalCell& cell : line.cells) {
    if (!cell.turned) {
      painter.drawText(QPointF(lineTopLeft.x() + cell.offset, lineTopLeft.y() + ascent),
                       cell.glyph);
      continue;
    }
    // Turn the character a quarter left about the middle of its cell,
    // where its em box stood in the line, so that turned and upright
    // characters share it.
    const QTransform turned(0, -1, 1, 0, lineTopLeft.x() + cell.offset + cell.advance / 2,
                            lineTopLeft.y() + (ascent + descent) / 2);
    // Qt applies the left factor first: the turn within the line, then the caller's transform.
    painter.setTransform(turned * upright);
    // Centres the em box on the origin: with ascent 12, descent 4 and advance 16 the text starts
    // at (-8, 4), and the box runs from -8 to 8 both ways.
    painter.drawText(QPointF(-cell.advance / 2, (ascent - descent) / 2), cell.glyph);
    painter.setTransform(upright);
  }
}

}  // namespace rpt
