#pragma once
#include <string>
#include <string_view>

#include "compat/Date4.h"

namespace hub {

// The engine kit's date, read and written in the forms users see: ROC dates
// with a two-digit year ("YY/MM/DD", the hundred flag standing for 100 + YY,
// the before flag for years before ROC 1) or a three-digit year
// ("YYY/MM/DD"). The stored form stays "CCYYMMDD" (eight blanks when blank).
class Cdate : public Date4 {
 public:
  Cdate() = default;
  explicit Cdate(const char* ccyymmdd) : Date4(ccyymmdd) {}

  // Reads the text through a picture of C, Y, M, D; with the century flag a
  // year before 2000 is taken as 2000 + its last two digits.
  void eAssign(const char* text, const char* picture, int century);
  void eAssignPic(const char* text);                        // "CCYY/MM/DD"
  void cAssignPic3(const char* text);                       // "YYY/MM/DD"
  void cAssign(const char* text, int hundred, int before);  // "YY/MM/DD"

  // "YY/MM/DD"; sets the flags that read it back.
  std::string cFormat();
  // "YYY/MM/DD".
  std::string cFormat3();
  // Laid out by a picture over "CYY/MM/DDA": C the hundreds digit of the ROC
  // year, YY its last digits, A a letter for the year counted from 1991.
  // At most eight characters.
  std::string cFormat(const char* picture);
  // Weekday character 日 to 六; two blanks for a blank date.
  std::string getWek();

  int before() const { return before_; }
  int hundred() const { return hundred_; }
  int millennium() const { return millennium_; }

 private:
  int year();
  void store(int year, std::string_view monthDay);
  std::string traDay();
  std::string traDay3();
  std::string traDax(std::string_view roc);

  int before_ = 0;
  int hundred_ = 0;
  int millennium_ = 0;
};

}  // namespace hub
