#include "CommaText.h"

namespace dbscope {

namespace {

// Blanks and control characters separate items as a comma does.
bool blank(QChar c) {
  return c.unicode() >= 1 && c.unicode() <= 0x20;
}

bool needsQuotes(const QString& item) {
  for (const QChar c : item)
    if (c.unicode() <= 0x20 || c == u'"' || c == u',') return true;
  return false;
}

}  // namespace

QString ToCommaText(const QStringList& items) {
  // One empty item alone would read back as no item at all.
  if (items.size() == 1 && items.front().isEmpty()) return QStringLiteral("\"\"");
  QString out;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i > 0) out += u',';
    const QString& item = items[i];
    if (needsQuotes(item)) {
      QString quoted = item;
      quoted.replace(u'"', QStringLiteral("\"\""));
      out += u'"' + quoted + u'"';
    } else {
      out += item;
    }
  }
  return out;
}

QStringList FromCommaText(const QString& text) {
  QStringList items;
  const qsizetype n = text.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    while (p < n && blank(text[p])) ++p;
  };
  skipBlanks();
  while (p < n && text[p] != QChar(0)) {
    QString item;
    if (text[p] == u'"') {
      // To the closing quote; a doubled quote stands for one, and an
      // unclosed item runs to the end.
      ++p;
      while (p < n) {
        if (text[p] == u'"') {
          if (p + 1 < n && text[p + 1] == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && text[p].unicode() > 0x20 && text[p] != u',') ++p;
      item = text.mid(start, p - start);
    }
    items << item;
    skipBlanks();
    if (p < n && text[p] == u',') {
      // A comma that ends the text leaves one empty item after it.
      if (p + 1 == n) items << QString();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace dbscope
