#pragma once
// The parts the three registration-form layouts build alike, at the places
// each gives (millimetres within the band).
#include <QDate>
#include <QString>
#include <functional>

#include "report/Band.h"
#include "reports/RegistrationForm.h"

namespace reports::form {

struct Places {
  double headTop, underline;  // the offerings' and columns' headings
  double item1, item2, name, birth, hour, age, zodiac;
  double rowTop, box1, box2;  // a member's line
  double memberName, year, yearMark, month, monthMark, day, dayMark, hourValue, hourMark, ageValue,
      zodiacValue;
};

struct Totals {
  double points, ruleLength;
  double item1, persons1, personsWidth1, people1, amount1, dollars1;
  double item2, persons2, personsWidth2, people2, amount2, dollars2;
  double staff, staffTop, signature, signatureWidth, sign, signTop, footerTop;
};

// The headings, each underlined; the second offering's only with two.
void AddHeadings(rpt::Band& band, const Places& at, const FormTexts& texts, double points);
// A member's line: the tick boxes (the second only with two offerings),
// name, lunar birth data, age and zodiac.
void AddMemberRow(rpt::Band& row, const Places& at, const FormTexts& texts, double points,
                  std::function<const SlipPerson&()> member, QDate today);
// The rule, the totals of the offerings, the staff's signature line and
// the footer text.
void AddTotals(rpt::Band& footer, const Totals& at, const FormTexts& texts);
// The household number in Code 128 on a cleared area.
rpt::PictureDraw ClearedBarcode(const QString& number);

}  // namespace reports::form
