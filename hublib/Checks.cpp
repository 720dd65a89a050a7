/*
 * Independent checks of typed texts that share only the small digit helpers. Each one tests the
 * length before it indexes, and the success codes differ: chk_id and chk_tim answer 0 for a good
 * text, chk_pno answers 1.
 */
#include "hublib/Checks.h"

namespace hub {

namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKLMNPQRSTUVXYWZIO";

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Sums the digits until one remains.
int reduce(int v) {
  // 28 becomes 10 and then 1.
  while (v > 9) {
    int s = 0;
    for (; v > 0; v /= 10) s += v % 10;
    v = s;
  }
  return v;
}

// Two digits at pos, or -1.
int pair(std::string_view t, std::size_t pos) {
  // Reads two bytes without a bounds check; the caller must have tested the length.
  if (!digit(t[pos]) || !digit(t[pos + 1])) return -1;
  return (t[pos] - '0') * 10 + (t[pos + 1] - '0');
}

}  // namespace

int chk_id(std::string_view id) {
  if (id.size() < 10) return 1;
  if ((id[1] != '1' && id[1] != '2') ||
      std::string_view("0123").find(id[2]) == std::string_view::npos)
    return 1;
  const auto first = kAlphabet.find(id[0]);
  if (first == std::string_view::npos) return 1;
  // The letter's value counts as two digits, the tens once and the units nine times. A123456789
  // starts with 1 + 9 * 0 = 1, the next eight digits add 120, and 121 % 10 plus the check digit 9
  // makes 10, which passes.
  int sum = static_cast<int>(first / 10 + 9 * (first % 10));
  for (int i = 1; i <= 8; ++i) {
    const auto v = kAlphabet.find(id[static_cast<std::size_t>(i)]);
    if (v == std::string_view::npos) return 1;
    sum += static_cast<int>(v) * (9 - i);
  }
  if (!digit(id[9])) return 1;
  const int total = sum % 10 + (id[9] - '0');
  return total == 0 || total == 10 ? 0 : 1;
}

int chk_pno(std::string_view number) {
  static const int kWeights[] = {1, 2, 1, 2, 1, 2, 4, 1};
  if (number.size() != 8) return -1;
  int reduced[8];
  for (int i = 0; i < 8; ++i) {
    if (!digit(number[i])) return -1;
    reduced[i] = reduce((number[i] - '0') * kWeights[i]);
  }
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += reduced[i];
  if (number[6] != '7') return sum % 10 == 0 ? 1 : -1;
  // A seventh digit of 7 counts as 1 or 0.
  const int rest = sum - reduced[6];
  // For 12345675 the other digits sum to 29, which passes with the 1; for 12345676 they sum to 30,
  // which passes with the 0.
  return (rest + 1) % 10 == 0 || rest % 10 == 0 ? 1 : -1;
}

int chk_tim(std::string_view time) {
  if (time.size() != 5 && time.size() != 8) return 1;
  const int h = pair(time, 0), m = pair(time, 3);
  if (h < 0 || h > 24 || m < 0 || m > 59) return 1;
  if (h == 24 && m != 0) return 1;
  if (time.size() == 8) {
    const int s = pair(time, 6);
    if (s < 0 || s > 59) return 1;
  }
  return 0;
}

}  // namespace hub
