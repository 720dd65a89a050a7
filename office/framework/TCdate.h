#pragma once
// One date and its three forms: the stored "YYYYMMDD" of the C8 date
// columns, the ROC form with a three-digit year (year minus 1911) that the
// windows show and accept, and the date itself. Text that is no date sets
// Error and leaves no date; nothing here raises.
#include <QDate>
#include <QString>

namespace framework {

class TCdate {
 public:
  QDate GetValue() const { return value_; }
  void SetValue(const QDate& date) {
    error_ = false;
    value_ = date;
  }
  void SetToday(const QDate& today) { value_ = today; }  // today is injected
  bool Error() const { return error_; }

  QString GetDateStr() const;
  void SetDateStr(const QString& text);
  QString GetRocSlashStr() const;
  QString GetRocStr() const;
  void SetRocStr(const QString& text);

 private:
  void setParts(const QString& text, int yearLength, int yearOffset);

  QDate value_;  // null: no date
  bool error_ = false;
};

}  // namespace framework
