/*
 * Translates between stored one-character codes, list indexes and display texts, and checks typed
 * lunar months and days. The index from IndexOfCode links a code to its entry in either item list.
 */
#include "forms/MemberCodes.h"

#include "dataset/DatabaseError.h"
#include "forms/CounterNumbers.h"

namespace forms {

namespace {

// A code's position here is its index in both item lists, so the three must keep one order: A is
// index 9, which is "A.雞" and "A.酉".
const QString kCodes = QStringLiteral("123456789ABC");

// Typed "7" gives "07". Empty or non-numeric text raises the first message, and 13 with last 12
// raises the caller's.
QString rangedNumber(const QString& typed, int last, const char* outOfRange) {
  bool ok = false;
  const int n = typed.trimmed().toInt(&ok);
  if (!ok) ds::databaseError("請輸入數值資料!");
  if (n < 1 || n > last) ds::databaseError(outOfRange);
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

const QStringList& ZodiacItems() {
  static const QStringList items{
      QStringLiteral("1.鼠"), QStringLiteral("2.牛"), QStringLiteral("3.虎"),
      QStringLiteral("4.兔"), QStringLiteral("5.龍"), QStringLiteral("6.蛇"),
      QStringLiteral("7.馬"), QStringLiteral("8.羊"), QStringLiteral("9.猴"),
      QStringLiteral("A.雞"), QStringLiteral("B.狗"), QStringLiteral("C.豬")};
  return items;
}

const QStringList& HourItems() {
  static const QStringList items{
      QStringLiteral("1.子"), QStringLiteral("2.丑"), QStringLiteral("3.寅"),
      QStringLiteral("4.卯"), QStringLiteral("5.辰"), QStringLiteral("6.巳"),
      QStringLiteral("7.午"), QStringLiteral("8.未"), QStringLiteral("9.申"),
      QStringLiteral("A.酉"), QStringLiteral("B.戌"), QStringLiteral("C.亥")};
  return items;
}

QString CodeOfIndex(int index) {
  return index >= 0 && index < 12 ? kCodes.mid(index, 1) : QString();
}

int IndexOfCode(const QString& code) {
  return code.size() == 1 ? static_cast<int>(kCodes.indexOf(code.at(0))) : -1;
}

// Items must hold an entry for each of the twelve codes, as the index is used unchecked.
QString CodeWithName(const QString& code, const QStringList& items) {
  const int i = IndexOfCode(code);
  return i < 0 ? code : items.at(i);
}

// Zero and a blank are accepted as stored values although they have no index, so CodeWithName
// returns them unchanged.
bool IsCodeText(const QString& code) {
  return code.isEmpty() ||
         (code.size() == 1 && QStringLiteral("1234567890ABC ").contains(code.at(0)));
}

QString LunarMonthText(const QString& typed) {
  return rangedNumber(typed, 12, "請輸入1-12!");
}

QString LunarDayText(const QString& typed) {
  return rangedNumber(typed, 30, "請輸入1-30!");
}

QString NextMemberNumber(const std::function<int()>& nextCounter,
                         const std::function<bool(const QString&)>& taken) {
  // Two digits: a hundredth number would be cut into one already given.
  return NextCounterNumber(QString(), 2, nextCounter, taken, "親人序號已滿(99)，無法再新增親人！");
}

}  // namespace forms
