#pragma once
// One line of address text from the stored address parts of a household or
// staff member, for the printouts: the town name of the postal section, then
// road, lane, alley, number and floor as stored. The section number itself is
// not part of it; the printouts that show it put it in front.
#include <QString>

#include "data/TCB4Table.h"

namespace data {

class TgetAddr {
 public:
  // The town table is read through the named connection.
  explicit TgetAddr(const QString& databaseName = QStringLiteral("CB4Database1"));

  void SetSecNo(const QString& value) { secNo_ = value; }
  void SetRoad(const QString& value) { road_ = value; }
  void SetLane(const QString& value) { lane_ = value; }
  void SetAlley(const QString& value) { alley_ = value; }
  void SetNoBgn(const QString& value) { noBgn_ = value; }
  void SetNoBgn1(const QString& value) { noBgn1_ = value; }
  void SetFlRoom(const QString& value) { flRoom_ = value; }

  // Composes Address. The town table is open only meanwhile, unless kept
  // open; its errors reach the caller.
  void BuildAddress();
  // Keeps the town table open until the composer goes: a mailing composes
  // thousands of addresses in a row.
  void KeepOpen();

  QString Address;

 private:
  void compose();

  TCB4Table cb4CT2_MAST;
  QString secNo_, road_, lane_, alley_, noBgn_, noBgn1_, flRoom_;
};

}  // namespace data
