#pragma once
// Code 128 read back from the pixels of a rendered page: a row through the
// bars into symbol values, and subset C values back to digits.
#include <QImage>
#include <QString>
#include <algorithm>
#include <map>
#include <vector>

#include "report/Code128.h"

namespace barcoderead {

namespace code128 = rpt::code128;

// Reads a row of pixels back into symbol values: runs of dark and light,
// every one a whole number of modules.
struct Decoded {
  int modulePixels = 0;
  std::vector<int> values;
  bool wholeModules = true;
};

inline Decoded ReadRow(const QImage& image, int y) {
  std::vector<int> runs;
  int x = 0;
  while (x < image.width() && qGray(image.pixel(x, y)) > 128) ++x;
  bool dark = true;
  int run = 0;
  for (; x < image.width(); ++x) {
    bool pixelDark = qGray(image.pixel(x, y)) <= 128;
    if (pixelDark == dark) {
      ++run;
      continue;
    }
    runs.push_back(run);
    dark = pixelDark;
    run = 1;
  }
  // The light run after the last bar is the quiet zone, not the symbol.
  if (dark) runs.push_back(run);

  Decoded decoded;
  decoded.modulePixels = *std::min_element(runs.begin(), runs.end());
  std::vector<int> widths;
  for (int r : runs) {
    if (r % decoded.modulePixels != 0) decoded.wholeModules = false;
    widths.push_back(r / decoded.modulePixels);
  }
  std::map<std::vector<int>, int> patterns;
  for (int v = 0; v < 107; ++v) {
    const auto& w = code128::Widths()[static_cast<size_t>(v)];
    patterns[std::vector<int>(w.begin(), w.begin() + (v == code128::kStop ? 7 : 6))] = v;
  }
  for (size_t i = 0; i < widths.size();) {
    size_t count = widths.size() - i == 7 ? 7 : 6;
    std::vector<int> symbol(widths.begin() + static_cast<long>(i),
                            widths.begin() + static_cast<long>(std::min(widths.size(), i + count)));
    auto found = patterns.find(symbol);
    decoded.values.push_back(found == patterns.end() ? -1 : found->second);
    i += count;
  }
  return decoded;
}

// Subset C values back to digits, the check verified.
inline QString DigitsOf(const std::vector<int>& values) {
  if (values.size() < 3 || values.front() != code128::kStartC || values.back() != code128::kStop)
    return "bad frame";
  int sum = values[0];
  for (size_t i = 1; i + 2 < values.size(); ++i) sum += values[i] * static_cast<int>(i);
  if (sum % 103 != values[values.size() - 2]) return "bad check";
  QString digits;
  for (size_t i = 1; i + 2 < values.size(); ++i)
    digits += QString("%1").arg(values[i], 2, 10, QChar('0'));
  return digits;
}

}  // namespace barcoderead
