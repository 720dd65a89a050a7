/*
 * Turns a zodiac, an age, a lunar month and day and a leap mark into a solar birthday. Picking the
 * zodiac refills the ages and clears the age; after that, each change of age, month, day or leap
 * mark runs Compute, which searches once all four lists have a choice. The result is kept twice,
 * as the raw string the caller reads and as the text on show. The birth hour goes its own way and
 * takes no part in the search.
 */
#include "forms/TFLO_MASTD.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

#include "forms/MemberCodes.h"
#include "widgets/ControlColor.h"

namespace forms {

namespace {

const QColor kAqua(0, 255, 255);

QLineEdit* shownEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);
  wdg::SetColorOf(*e, QPalette::Base, kAqua);
  return e;
}

// Starts with nothing selected (index -1), which Compute reads as "not chosen yet".
QComboBox* list(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  c->setCurrentIndex(-1);
  return c;
}

}  // namespace

TFLO_MASTD::TFLO_MASTD(const QDate& today, Message message, QWidget* owner,
                       cal::LunarCalendar& calendar)
    : QDialog(owner), search_(today, calendar), message_(std::move(message)) {
  if (!message_)
    message_ = [](QWidget* parent, const QString& text) {
      QMessageBox::warning(parent, QStringLiteral("訊息"), text);
    };
  setObjectName(QStringLiteral("FLO_MASTD"));
  setWindowTitle(QStringLiteral("【農曆】查【國曆】生日"));
  setModal(true);

  DBEdit2 = shownEdit(this, "DBEdit2");
  // date_ only formats: here it holds today, later the birthday found. DBEdit2 keeps its own copy
  // of the text, so reusing date_ does not disturb it.
  date_.SetValue(today);
  DBEdit2->setText(date_.GetRocSlashStr());
  DBEdit1 = shownEdit(this, "DBEdit1");
  DBEdit3 = shownEdit(this, "DBEdit3");
  ComboBox1 = list(this, "ComboBox1", ZodiacItems());
  ComboBox2 = list(this, "ComboBox2", {});
  ComboBox3 = list(this, "ComboBox3",
                   {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                    QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                    QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                    QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")});
  QStringList days;
  for (int d = 1; d <= 30; ++d) days << QString::number(d);
  ComboBox4 = list(this, "ComboBox4", days);
  QStringList hours;
  // Only the shown text loses its first two characters. The entries keep the order of HourItems,
  // because ComboBox5Change turns the index back into a code.
  for (const QString& h : HourItems()) hours << h.mid(2);
  ComboBox5 = list(this, "ComboBox5", hours);
  CheckBox1 = new QCheckBox(QStringLiteral("閏月"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Button1 = new QPushButton(QStringLiteral("確定調入"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("放棄脫離"), this);
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* g = new QGridLayout(this);
  int row = 0;
  auto line = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
    g->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    g->addWidget(w, row, 1);
    if (extra) g->addWidget(extra, row, 2);
    ++row;
  };
  line("今天日期", DBEdit2);
  line("姓名", DBEdit1);
  line("生肖", ComboBox1);
  line("年齡", ComboBox2);
  line("農曆月", ComboBox3, CheckBox1);
  line("農曆日", ComboBox4);
  line("生辰", ComboBox5);
  line("國曆生日", DBEdit3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  g->addLayout(buttons, row, 0, 1, 3);

  // Connected after the lists are filled, so that filling them and setting index -1 runs no
  // handler on a half-built dialog.
  const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
  connect(ComboBox1, changed, this, &TFLO_MASTD::ComboBox1Change);
  for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4})
    connect(c, changed, this, &TFLO_MASTD::Compute);
  connect(CheckBox1, &QCheckBox::toggled, this, &TFLO_MASTD::Compute);
  connect(ComboBox5, changed, this, &TFLO_MASTD::ComboBox5Change);
  connect(Button1, &QPushButton::clicked, this, &TFLO_MASTD::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFLO_MASTD::ComboBox1Change() {
  if (ComboBox1->currentIndex() < 0) return;
  // Qt selects the first entry when items go into an empty combo box. Without the blocker that
  // would start a search for an age nobody picked.
  const QSignalBlocker quiet(ComboBox2);
  ComboBox2->clear();
  ComboBox2->addItems(search_.ChooseZodiac(ComboBox1->currentIndex()));
  ComboBox2->setCurrentIndex(-1);
  Compute();
}

void TFLO_MASTD::Compute() {
  if (ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0 ||
      ComboBox3->currentIndex() < 0 || ComboBox4->currentIndex() < 0)
    return;
  try {
    // The age goes over as its position in the list ChooseZodiac returned last, so that list and
    // ComboBox2 must stay in step. Month and day count from 1: "三月" at index 2 is passed as 3, day
    // 15 at index 14 as 15.
    setBirDay(search_.Find(ComboBox2->currentIndex(), ComboBox3->currentIndex() + 1,
                           ComboBox4->currentIndex() + 1, CheckBox1->isChecked()));
  } catch (const std::exception& e) {
    // The birthday found before stays.
    message_(this, QString::fromUtf8(e.what()));
  }
}

void TFLO_MASTD::ComboBox5Change() {
  const QString code = CodeOfIndex(ComboBox5->currentIndex());
  // An index without a code leaves the hour chosen before.
  if (!code.isEmpty()) lunTim_ = code;
}

void TFLO_MASTD::Button1Click() {
  // Only the birthday is required. The hour may still be empty on OK, so the caller must be ready
  // for an empty LunTim.
  if (birDay_.isEmpty()) {
    message_(this, QStringLiteral("國曆生日，空白"));
    return;
  }
  accept();
}

void TFLO_MASTD::setBirDay(const QString& day) {
  birDay_ = day;
  date_.SetDateStr(day);
  DBEdit3->setText(date_.GetRocSlashStr());
}

}  // namespace forms
