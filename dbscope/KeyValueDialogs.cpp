/*
 * Builds two dialogs around value list editors and gives them shared keyboard handling. Each
 * constructor lays out its editors, adds the buttons and then calls watchKeys, which routes the
 * application's events through eventFilter. Enter and Esc are handled there before a child widget
 * sees them.
 */
#include "KeyValueDialogs.h"

#include "DialogButtons.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>

namespace dbscope {

bool KeyValueDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees the events of the whole program, so it acts only while this dialog is visible
  // and only for the dialog or a widget inside it.
  if (event->type() == QEvent::KeyPress && isVisible() && widget != nullptr &&
      (widget == this || isAncestorOf(widget))) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A value still being typed in an open cell is committed first, as the caller reads the
      // editors after the dialog closes.
      for (ValueListEditor* editor : findChildren<ValueListEditor*>()) editor->CommitEdit();
      accept();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void KeyValueDialog::watchKeys() {
  // The keys reach the dialog first, also from an open cell editor.
  qApp->installEventFilter(this);
}

void KeyValueDialog::addButtons(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
  AddButtonRow(this, layout, ok, cancel, "OK", "CANCEL");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TFMDBSCOPE1::TFMDBSCOPE1(QWidget* parent) : KeyValueDialog(parent) {
  setWindowTitle(QStringLiteral("FMDBSCOPE1"));
  resize(335, 462);
  auto* layout = new QVBoxLayout(this);
  ValueListEditor1 = new ValueListEditor(this);
  ValueListEditor1->setColumnWidth(0, 150);
  layout->addWidget(ValueListEditor1, 1);
  addButtons(layout, Button1, Button2);
  watchKeys();
}

TDBSCOPE8::TDBSCOPE8(QWidget* parent) : KeyValueDialog(parent) {
  setWindowTitle(QString::fromUtf8("檢視範圍設定"));
  resize(588, 462);
  auto* layout = new QVBoxLayout(this);
  auto* heads = new QHBoxLayout;
  heads->addWidget(new QLabel(QString::fromUtf8("起始值"), this));
  heads->addStretch();
  heads->addWidget(new QLabel(QStringLiteral("<==>"), this));
  heads->addStretch();
  heads->addWidget(new QLabel(QString::fromUtf8("終止值起始值"), this));
  layout->addLayout(heads);
  auto* split = new QSplitter(Qt::Horizontal, this);
  // A widget created with the splitter as its parent joins it in order of creation: start values
  // left, end values right.
  ValueListEditor1 = new ValueListEditor(split);
  ValueListEditor2 = new ValueListEditor(split);
  layout->addWidget(split, 1);
  addButtons(layout, Button1, Button2);
  watchKeys();
}

}  // namespace dbscope
