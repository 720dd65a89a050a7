/*
 * Encodes text as Code 128 in two steps: Encode picks the subsets and yields the symbol values
 * with check and stop, and Modules expands those values through the Widths table into single bar
 * and space modules. Subset C packs two digits into one symbol, so a long enough run of digits
 * repays the code spent on switching.
 */
#include "report/Code128.h"

#include "report/ReportError.h"

namespace rpt::code128 {

const std::array<std::array<int, 7>, 107>& Widths() {
  // A row's index is its symbol value. Rows with six widths get a zero seventh, which adds no
  // modules.
  static const std::array<std::array<int, 7>, 107> kWidths{{
      {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1},    {1, 2, 1, 2, 2, 3},
      {1, 2, 1, 3, 2, 2}, {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3},    {1, 2, 2, 3, 1, 2},
      {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3}, {2, 2, 1, 3, 1, 2},    {2, 3, 1, 2, 1, 2},
      {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1},    {1, 1, 3, 2, 2, 2},
      {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1},    {2, 2, 1, 1, 3, 2},
      {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2},    {3, 1, 2, 1, 3, 1},
      {3, 1, 1, 2, 2, 2}, {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1},    {3, 1, 2, 2, 1, 2},
      {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1}, {2, 1, 2, 1, 2, 3},    {2, 1, 2, 3, 2, 1},
      {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3},    {1, 3, 1, 3, 2, 1},
      {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1},    {2, 1, 1, 3, 1, 3},
      {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3},    {1, 1, 2, 3, 3, 1},
      {1, 3, 2, 1, 3, 1}, {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1},    {1, 3, 3, 1, 2, 1},
      {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1}, {2, 3, 1, 1, 3, 1},    {2, 1, 3, 1, 1, 3},
      {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3},    {3, 1, 1, 3, 2, 1},
      {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1},    {3, 3, 2, 1, 1, 1},
      {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1},    {1, 1, 1, 2, 2, 4},
      {1, 1, 1, 4, 2, 2}, {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1},    {1, 4, 1, 1, 2, 2},
      {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4}, {1, 1, 2, 4, 1, 2},    {1, 2, 2, 1, 1, 4},
      {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1},    {2, 4, 1, 2, 1, 1},
      {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2},    {1, 3, 4, 1, 1, 1},
      {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1},    {1, 1, 4, 2, 1, 2},
      {1, 2, 4, 1, 1, 2}, {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2},    {4, 2, 1, 1, 1, 2},
      {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1}, {2, 1, 4, 1, 2, 1},    {4, 1, 2, 1, 2, 1},
      {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1},    {1, 1, 4, 1, 1, 3},
      {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1},    {1, 1, 3, 1, 4, 1},
      {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1},    {2, 1, 1, 4, 1, 2},
      {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1, 2},
  }};
  return kWidths;
}

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

int DigitRun(const QString& text, qsizetype from) {
  qsizetype end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return static_cast<int>(end - from);
}

}  // namespace

std::vector<int> Encode(const QString& text) {
  if (text.isEmpty()) throw ReportError("條碼內容空白");
  for (QChar c : text)
    if (c.unicode() < 32 || c.unicode() > 126)
      throw ReportError(QStringLiteral("條碼無法列印的字元：%1").arg(text).toStdString());

  // Subset C where digits come in runs worth it: four or more, or the
  // whole text of two; an odd run gives its first digit to subset B.
  std::vector<int> values;
  qsizetype i = 0;
  int firstRun = DigitRun(text, 0);
  // Starting in C costs no switch code. An odd run here gives its last digit to B: 12345 becomes
  // 105, 12, 34, 100, 21 before the check.
  bool inC = firstRun >= 4 || (firstRun == 2 && text.size() == 2);
  values.push_back(inC ? kStartC : kStartB);
  while (i < text.size()) {
    int run = DigitRun(text, i);
    if (inC) {
      if (run >= 2) {
        values.push_back((text[i].unicode() - u'0') * 10 + (text[i + 1].unicode() - u'0'));
        i += 2;
        continue;
      }
      // Fewer than two digits follow, so C cannot go on. i stays put: the next pass writes the
      // character in B, and as the run is below four it cannot switch straight back.
      values.push_back(kCodeB);
      inC = false;
      continue;
    }
    if (run >= 4) {
      // C needs an even count. For A12345, B takes A as 33 and 1 as 17, then 99 switches and C
      // takes 23 and 45.
      if (run % 2 == 1) {
        values.push_back(text[i].unicode() - 32);
        ++i;
      }
      values.push_back(kCodeC);
      inC = true;
      continue;
    }
    values.push_back(text[i].unicode() - 32);
    ++i;
  }
  // The start code and the first value after it both weigh 1, the next 2 and so on. For A12345:
  // 104 + 33 + 34 + 297 + 92 + 225 = 785, and 785 mod 103 is 64.
  int sum = values[0];
  for (size_t k = 1; k < values.size(); ++k) sum += values[k] * static_cast<int>(k);
  values.push_back(sum % 103);
  values.push_back(kStop);
  return values;
}

std::vector<bool> Modules(const std::vector<int>& values) {
  std::vector<bool> modules;
  for (int value : values) {
    // Each symbol begins with a bar. Six widths add up to 11 modules and the stop's seven to 13,
    // so the eight values of A12345 give 90. A value outside 0 to 106 makes at() throw.
    bool bar = true;
    for (int width : Widths().at(static_cast<size_t>(value))) {
      for (int m = 0; m < width; ++m) modules.push_back(bar);
      bar = !bar;
    }
  }
  return modules;
}

}  // namespace rpt::code128
