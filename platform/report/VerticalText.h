#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

namespace rpt {

// Vertical text as the vertical Kai face printed it. The line runs along
// its box from left to right as the page lies in the printer, and each
// full-width character is turned a quarter to the left; a reader turns the
// sheet a quarter to the right and sees the characters upright, stacked top
// to bottom, and the lines running right to left. Half-width characters
// (ASCII digits and letters, the blanks of spaced names) stay as they are,
// so that reader sees them lying on their side. Full-width punctuation is
// printed in its vertical form.

// Double-byte in the system's code pages: everything but ASCII and the
// half-width forms.
bool IsFullWidth(char32_t c);

// The vertical presentation form of full-width punctuation (，-> U+FE10,
// （ -> U+FE35 ...); any other character unchanged.
char32_t VerticalForm(char32_t c);

struct VerticalCell {
  QString glyph;        // the character to draw (a vertical form where there is one)
  double offset = 0;    // from the start of the line, along the page's x axis
  double advance = 0;   // the cell's length along the line
  bool turned = false;  // full-width: drawn a quarter turn to the left
};

struct VerticalRun {
  std::vector<VerticalCell> cells;
  double advance = 0;  // the whole line's length
};

// The advances of single characters of one face, each measured once: the
// font engine looks a character up through every fallback face, and a
// mailing measures the same few thousand characters again and again.
class CharAdvances {
 public:
  explicit CharAdvances(const QFontMetricsF& metrics) : metrics_(metrics) {}
  const QFontMetricsF& Metrics() const { return metrics_; }
  double Of(char32_t c);

 private:
  QFontMetricsF metrics_;
  QHash<char32_t, double> known_;
};

// Lengths in the metrics' device units.
VerticalRun LayoutVertical(const QString& text, const QFontMetricsF& metrics);
VerticalRun LayoutVertical(const QString& text, CharAdvances& advances);
// The length of the line alone.
double VerticalAdvance(QStringView text, CharAdvances& advances);

// Draws a laid-out line whose box starts at lineTopLeft (device units,
// painter untransformed, font already set).
void DrawVertical(QPainter& painter, const VerticalRun& line, QPointF lineTopLeft,
                  const QFontMetricsF& metrics);

}  // namespace rpt
