#pragma once
// "【農曆】查【國曆】生日": the solar birthday of a member from the zodiac,
// the age, the lunar month and day (and the leap mark), with the birth
// hour. The caller sets the name, shows it and on OK reads BirDay
// ("YYYYMMDD") and LunTim.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "forms/LunarBirthdaySearch.h"
#include "framework/TCdate.h"

namespace forms {

class TFLO_MASTD : public QDialog {
  Q_OBJECT
 public:
  using Message = std::function<void(QWidget*, const QString&)>;

  // today and the message box come from outside so tests control them.
  explicit TFLO_MASTD(const QDate& today, Message message = {}, QWidget* owner = nullptr,
                      cal::LunarCalendar& calendar = cal::LunarCalendar::Process());

  QLineEdit *DBEdit1, *DBEdit2, *DBEdit3;  // name, today, solar birthday
  QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5;
  QCheckBox* CheckBox1;
  QPushButton *Button1, *Button2;

  void SetName(const QString& name) { DBEdit1->setText(name); }
  QString BirDay() const { return birDay_; }
  QString LunTim() const { return lunTim_; }

  void ComboBox1Change();
  void Compute();
  void ComboBox5Change();
  void Button1Click();

 private:
  void setBirDay(const QString& day);

  LunarBirthdaySearch search_;
  Message message_;
  framework::TCdate date_;
  QString birDay_, lunTim_;
};

}  // namespace forms
