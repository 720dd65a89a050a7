/*
 * Reads fixed-width date text into one QDate and writes it back with a western or an ROC year.
 * Both text setters pass through setParts and differ just in year width and offset.
 */
#include "framework/TCdate.h"

namespace framework {

namespace {

// A part with its surrounding blanks removed, read as a decimal number.
bool number(const QString& text, int from, int length, int& out) {
  const QString part = text.mid(from, length).trimmed();
  bool ok = false;
  out = part.toInt(&ok, 10);
  // toInt accepts a sign, so a part such as "+5" has to be refused separately.
  return ok && !part.startsWith(u'+') && !part.startsWith(u'-');
}

}  // namespace

// With width 3 and offset 1911, "0890215" gives year 89, month 2, day 15, so 2000-02-15. Empty
// text clears the date without an error, and characters after the day are not looked at.
void TCdate::setParts(const QString& text, int yearLength, int yearOffset) {
  error_ = false;
  value_ = QDate();
  if (text.isEmpty()) return;
  int y = 0, m = 0, d = 0;
  const bool ok = number(text, 0, yearLength, y) && number(text, yearLength, 2, m) &&
                  number(text, yearLength + 2, 2, d);
  const QDate date(y + yearOffset, m, d);
  if (!ok || !QDate::isValid(y + yearOffset, m, d)) {
    error_ = true;
    return;
  }
  value_ = date;
}

void TCdate::SetDateStr(const QString& text) {
  setParts(text, 4, 0);
}

void TCdate::SetRocStr(const QString& text) {
  setParts(text, 3, 1911);
}

QString TCdate::GetDateStr() const {
  return value_.isValid()
             ? QString::asprintf("%.4d%.2d%.2d", value_.year(), value_.month(), value_.day())
             : QString();
}

QString TCdate::GetRocSlashStr() const {
  return value_.isValid() ? QString::asprintf("%.3d/%.2d/%.2d", value_.year() - 1911,
                                              value_.month(), value_.day())
                          : QString();
}

QString TCdate::GetRocStr() const {
  return value_.isValid()
             ? QString::asprintf("%.3d%.2d%.2d", value_.year() - 1911, value_.month(), value_.day())
             : QString();
}

}  // namespace framework
