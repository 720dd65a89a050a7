#pragma once
#include <string>

namespace hub {

// A number of seconds in words: 01時02分05秒, 02分05秒, 59秒.
class turTime00 {
 public:
  void assignSec(double seconds) { seconds_ = seconds; }
  void process();
  const std::string& getStr() const { return text_; }

 private:
  double seconds_ = 0;
  std::string text_;
};

// A number of days as years of 365 days, months of 30 and days:
// "01 年01 月05 日".
class turDays00 {
 public:
  void assignDay(double days) { days_ = days; }
  void process();
  const std::string& getStr() const { return text_; }
  int years() const { return years_; }
  int months() const { return months_; }
  int days() const { return dayCount_; }

 private:
  double days_ = 0;
  int years_ = 0, months_ = 0, dayCount_ = 0;
  std::string text_;
};

}  // namespace hub
