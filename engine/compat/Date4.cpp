/*
 * Turns dates between eight-character "CCYYMMDD" texts, julian day numbers and texts laid out by a
 * picture. date4long and date4assign carry a date to and from its day number, and date4today and
 * date4dow build on them. date4format and date4init walk the picture run by run; a run of one
 * letter covers the same positions in the text, so both stay aligned by index.
 */
#include "compat/Date4.h"

#include <strings.h>

#include <cstring>
#include <ctime>
#include <string_view>

#include "xbase/Date.h"

namespace {

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

bool blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Length of the run of the same letter starting at i.
std::size_t runLength(const char* picture, std::size_t i) {
  // Needs i to stand before the terminator: the NUL then differs from the letter and ends the run.
  std::size_t n = 1;
  while (picture[i + n] == picture[i]) ++n;
  return n;
}

// The last n digits of text (right-aligned), zeros in front when n is longer.
void putDigits(char* out, std::size_t n, std::string_view text) {
  for (std::size_t k = 0; k < n; ++k) {
    // Counts from the right end: two places for "2010" take "10", six give "002010".
    const std::size_t back = n - k;
    out[k] = back <= text.size() ? text[text.size() - back] : '0';
  }
}

}  // namespace

long date4long(const char* date) {
  const std::string_view text(date, strnlen(date, 8));
  if (blank(text)) return 0;
  const long julian = xb::date::julianFromText(text);
  // Any answer that is not positive becomes -1, because 0 already stands for the empty date.
  return julian > 0 ? julian : -1;
}

void date4assign(char* date, long julian) {
  const std::string text = xb::date::textFromJulian(static_cast<std::int32_t>(julian));
  std::memcpy(date, text.data(), 8);
}

void date4today(char* date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 110 and 0 mean January 2010.
  date4assign(date, xb::date::julianFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

int date4dow(const char* date) {
  const long julian = date4long(date);
  return julian > 0 ? xb::date::dayOfWeek(static_cast<std::int32_t>(julian)) : 0;
}

void date4format(const char* date, char* result, const char* picture) {
  const std::string_view d(date, strnlen(date, 8));
  // A text shorter than eight counts as empty too, which keeps the substr calls below inside the
  // text.
  const bool empty = blank(d) || d.size() < 8;
  const std::size_t n = std::strlen(picture);
  for (std::size_t i = 0; i < n;) {
    const char letter = picture[i];
    const std::size_t run = runLength(picture, i);
    char* out = result + i;
    if (letter != 'C' && letter != 'Y' && letter != 'M' && letter != 'D') {
      *out = letter;
      i += 1;
      continue;
    }
    if (empty) {
      std::memset(out, ' ', run);
    } else if (letter == 'C') {
      putDigits(out, run, d.substr(0, 2));
    } else if (letter == 'Y') {
      putDigits(out, run, d.substr(0, 4));
    } else if (letter == 'D') {
      putDigits(out, run, d.substr(6, 2));
    } else if (run <= 2) {
      putDigits(out, run, d.substr(4, 2));
    } else {
      // Three or more M spell the month, cut or padded to the run: for "01", MMM gives "Jan" and
      // nine M give "January" and two blanks. A number outside 1 to 12 leaves the run blank.
      const int month = (d[4] - '0') * 10 + (d[5] - '0');
      const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
      const std::size_t nameLen = std::strlen(name);
      for (std::size_t k = 0; k < run; ++k) out[k] = k < nameLen ? name[k] : ' ';
    }
    i += run;
  }
  result[n] = '\0';
}

void date4init(char* date, const char* text, const char* picture) {
  const std::size_t textLen = std::strlen(text);
  const std::size_t n = std::strlen(picture);
  // Blank when nothing stands under the date letters (separators aside).
  bool empty = true;
  for (std::size_t i = 0; i < n && i < textLen; ++i)
    if (std::strchr("CYMD", picture[i]) && text[i] != ' ') empty = false;
  if (empty) {
    std::memset(date, ' ', 8);
    return;
  }
  // Piece of the text under a picture run, blanks where the text is short.
  auto piece = [&](std::size_t at, std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t k = 0; k < n && at + k < textLen; ++k) s[k] = text[at + k];
    return s;
  };
  auto digits = [](std::string s) {
    for (char& c : s)
      if (c == ' ') c = '0';
    return s;
  };
  // Month and day start at the first, so "CCYY" with "2010" makes "20100101".
  std::string century, year, month = "01", day = "01";
  for (std::size_t i = 0; i < n;) {
    const char letter = picture[i];
    const std::size_t run = runLength(picture, i);
    if (letter == 'C')
      century = digits(piece(i, run));
    else if (letter == 'Y')
      year = digits(piece(i, run));
    else if (letter == 'D')
      day = digits(piece(i, run));
    else if (letter == 'M' && run <= 2)
      month = digits(piece(i, run));
    else if (letter == 'M') {
      // Only the first three letters count, in either case: "JAN" and "January" both give "01". A
      // name that matches none keeps "00", which is no month.
      const std::string name = piece(i, run);
      month = "00";
      for (int m = 0; m < 12; ++m) {
        if (name.size() >= 3 && strncasecmp(name.c_str(), kMonths[m], 3) == 0) {
          month = std::string(1, static_cast<char>('0' + (m + 1) / 10)) +
                  static_cast<char>('0' + (m + 1) % 10);
          break;
        }
      }
    }
    i += run;
  }
  std::string full;
  if (year.empty())
    full = "0000";  // a picture without a year reads no date
  else if (year.size() >= 4)
    full = year.substr(year.size() - 4);
  else {
    // A short year needs a century: YY reading "10" alone gives "1910", together with CC reading
    // "20" it gives "2010".
    if (century.empty()) century = "19";
    full = century.substr(century.size() >= 2 ? century.size() - 2 : 0) + year;
    while (full.size() < 4) full.insert(full.begin(), '0');
  }
  // Brings a piece to exactly two characters for the copies below: "7" becomes "07", and a longer
  // piece keeps its last two.
  auto two = [](const std::string& s) {
    return s.size() >= 2 ? s.substr(s.size() - 2) : std::string(2 - s.size(), '0') + s;
  };
  std::memcpy(date, full.data(), 4);
  std::memcpy(date + 4, two(month).data(), 2);
  std::memcpy(date + 6, two(day).data(), 2);
}

const char* Date4::format(const char* picture) {
  // The extra byte takes the terminator. The answer points into formatted_, so the next format
  // call on this object overwrites it.
  formatted_.assign(std::strlen(picture) + 1, '\0');
  date4format(buf_, formatted_.data(), picture);
  return formatted_.c_str();
}
