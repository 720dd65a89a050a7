#pragma once
// A PDF file read back with poppler: the sheets' sizes in points and the
// words of each page with their boxes in millimetres.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

namespace pdfread {

struct Word {
  QString text;
  QRectF boxMm;
};

struct Sheet {
  double width = 0;  // points
  double height = 0;
};

// The tool's standard output; empty when it fails.
inline QString Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline std::vector<std::vector<Word>> Words(const QString& pdf) {
  constexpr double kPointsPerMm = 72 / 25.4;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<std::vector<Word>> pages;
  const QString html = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      pages.emplace_back();
      continue;
    }
    const QRectF points(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    pages.back().push_back(
        {m.captured(5), QRectF(points.topLeft() / kPointsPerMm, points.size() / kPointsPerMm)});
  }
  return pages;
}

inline std::vector<Sheet> Sheets(const QString& pdf) {
  static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
  const QString info = Tool(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "9999", pdf});
  std::vector<Sheet> sheets;
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    sheets.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return sheets;
}

// Whether a word of the page begins with the text's first character and
// stands within 1.5 mm of the point (a vertical line gives a word per
// character, a horizontal one a word per run).
inline bool PrintedAt(const std::vector<Word>& words, const QString& text, QPointF mm) {
  for (const Word& w : words)
    if (w.text.startsWith(text.left(1)) && std::abs(w.boxMm.left() - mm.x()) < 1.5 &&
        std::abs(w.boxMm.top() - mm.y()) < 1.5)
      return true;
  return false;
}

}  // namespace pdfread
