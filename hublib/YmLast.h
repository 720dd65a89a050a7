#pragma once
#include <string>
#include <string_view>

namespace hub {

// First and last day of a month given by its ROC year and month (two
// characters each), in ROC form "YY/MM/DD" and as "CCYYMMDD". A month that
// does not exist gives blanks.
class YmLast {
 public:
  // January (flag 1) or December of the year.
  void assignYear(std::string_view rocYear, int flag);
  void cAssign(std::string_view rocYear, std::string_view month);
  void cAssignDate(std::string_view rocDate);  // "YY/MM/DD"
  void assignDate(std::string_view ccyymmdd);

  const std::string& cGetLas() const { return cLast_; }
  const std::string& cGetOne() const { return cOne_; }
  const std::string& getLas() const { return last_; }
  const std::string& getOne() const { return one_; }

 private:
  void compute(int gregorianYear);

  std::string rocYear_, month_;
  std::string cLast_, cOne_, last_, one_;
};

}  // namespace hub
