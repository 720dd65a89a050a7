/*
 * Supplies the calendar tests with reference data and scratch folders. The two readers parse text
 * fixtures, skip blank lines and # comments, and report a malformed line as a test failure while
 * reading on. Their dates become Julian days through the calendar's own DateToJulian, and term
 * times pass through InCalendarTime before they are compared with computed ones.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/JulianDay.h"

namespace cal::test {

inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(TEMPLE_TEST_SOURCE_DIR) / "fixtures" / name;
}

// Binary mode keeps CR LF as stored, which byte comparisons need. A file that cannot be opened
// reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line of fixtures/published_lunar_months.txt.
struct PublishedMonth {
  CivilDate first;
  int lunarYear = 0;  // the Gregorian year in which its lunar year begins
  int month = 0;
  int leap = 0;
  int length = 0;
};

inline std::vector<PublishedMonth> ReadPublishedMonths() {
  std::vector<PublishedMonth> months;
  std::ifstream in(FixturePath("published_lunar_months.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    PublishedMonth m;
    if (std::sscanf(line.c_str(), "%d-%d-%d %d %d %d %d", &m.first.year, &m.first.month,
                    &m.first.day, &m.lunarYear, &m.month, &m.leap, &m.length) != 7) {
      ADD_FAILURE() << "bad fixture line: " << line;
      continue;
    }
    months.push_back(m);
  }
  return months;
}

// The local time (a JD in UTC+8) of each solar term of
// fixtures/independent_solar_terms.txt, by year * 100 + term (1..24).
inline std::map<int, Real> ReadIndependentSolarTerms() {
  std::map<int, Real> terms;
  std::ifstream in(FixturePath("independent_solar_terms.txt"));
  std::string line;
  int term = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int y, mo, d, h, mi, sec;
    if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) != 6) {
      ADD_FAILURE() << "bad fixture line: " << line;
      continue;
    }
    // The fixture lines carry no term number, so it is counted from their order: the first must be
    // term 1, and after 24 the count returns to 1.
    term = term % 24 + 1;
    terms[y * 100 + term] = DateToJulian(y, mo, d) + (h * 3600 + mi * 60 + sec) / 86400.0L;
  }
  return terms;
}

// The calendars of 1913-1928 reckoned at Beijing's mean time, 14 min 20 s
// behind the UTC+8 of the independent tables.
inline Real InCalendarTime(Real utc8) {
  // The end is exclusive: midnight opening 1929 is already left in UTC+8. Within the span 860
  // seconds are taken off.
  if (utc8 >= DateToJulian(1913, 1, 1) && utc8 < DateToJulian(1929, 1, 1)) {
    return utc8 - (14 * 60 + 20) / 86400.0L;
  }
  return utc8;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates folders made within one process, the clock reading those of different
    // runs.
    path_ = std::filesystem::temp_directory_path() /
            ("calendar_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // Gives the owner access again in case a test took it away, since removal would fail without
    // it. Both calls take an error code because an exception leaving a destructor would end the
    // program.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cal::test
