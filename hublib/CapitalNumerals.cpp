#include "hublib/CapitalNumerals.h"

#include "hublib/LocalText.h"

namespace hub {

namespace {

constexpr long long kLimit = 10000000000000000LL;  // 10^16: positions 0 to 15

// Word of a position inside its group of four: 拾, 佰, 仟.
std::string unitWord(int p) {
  switch (p % 4) {
    case 1:
      return localText("拾");
    case 2:
      return localText("佰");
    default:
      return localText("仟");
  }
}

// Word of a group of four positions: 1 萬, 2 億, 3 兆.
std::string groupWord(int group) {
  switch (group) {
    case 1:
      return localText("萬", "万");
    case 2:
      return localText("億", "亿");
    default:
      return localText("兆");
  }
}

int highestPosition(long long v) {
  int p = 0;
  while (v >= 10) {
    v /= 10;
    ++p;
  }
  return p;
}

long long power10(int p) {
  long long v = 1;
  while (p-- > 0) v *= 10;
  return v;
}

}  // namespace

std::string tur_word(int digit) {
  static const char* const kBig5[] = {"零", "壹", "貳", "參", "肆", "伍", "陸", "柒", "捌", "玖"};
  static const char* const kGbk[] = {"零", "壹", "贰", "参", "肆", "伍", "陆", "柒", "捌", "玖"};
  if (digit < 0 || digit > 9) return "  ";
  return localText(kBig5[digit], kGbk[digit]);
}

std::string to_word(long long amount) {
  if (amount < 0 || amount >= kLimit) return {};
  if (amount == 0) return tur_word(0);
  std::string out;
  long long rest = amount;
  int p = highestPosition(rest);
  for (;;) {
    const long long unit = power10(p);
    const int d = static_cast<int>(rest / unit);
    out += tur_word(d);
    if (p > 0) out += p % 4 == 0 ? groupWord(p / 4) : unitWord(p);
    rest -= d * unit;
    // A group word is written once: by its own position, or here when the
    // group ends on a lower position (壹拾萬, 壹億 but never 壹億萬).
    const bool groupOpen = p > 4 && p % 4 != 0;
    if (rest == 0) {
      if (groupOpen) out += groupWord(p / 4);
      return out;
    }
    const int q = highestPosition(rest);
    if (q < p - 1) {
      if (groupOpen && q / 4 != p / 4) out += groupWord(p / 4);
      out += tur_word(0);
    }
    p = q;
  }
}

std::string chi_year(int year) {
  static const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (year < 85 || year > 99) return "      ";
  std::string text = std::string(kDigits[year / 10]) + "十" + kDigits[year % 10];
  return localText(text);
}

}  // namespace hub
