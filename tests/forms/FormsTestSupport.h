#pragma once
// What the window tests share: the offscreen application, a data folder
// with the connection the record windows use, the window's outside world
// (questions, beeps, a clock) under the test's control, and a desktop whose
// input methods live in memory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "OffscreenApp.h"
#include "TableTestSupport.h"
#include "framework/TFBaseForm0.h"
#include "grid/DataGrid.h"
#include "inputmethod/InputMethodSwitcher.h"

namespace formstest {

inline QString q(const char* s) {
  return QString::fromUtf8(s);
}

class FakeSwitcher : public ime::InputMethodSwitcher {
 public:
  QString ActiveName() override { return active; }
  QStringList InstalledNames() override { return installed; }
  bool Activate(const QString& name) override {
    active = name;
    return true;
  }
  bool Deactivate() override {
    active.clear();
    return true;
  }

  QStringList installed{q("chewing"), q("pinyin")};
  QString active;
};

// A fixture's first base: the application exists before any widget.
struct WithApp {
  WithApp() { fwtest::offscreenApp(); }
};

class WindowTest : public WithApp, public cb4test::TableTest {
 protected:
  WindowTest() {
    // The record windows find their tables through the program's connection.
    db.SetDatabaseName(QStringLiteral("CB4Database1"));
    services.question = [this](QWidget*, const QString& text) {
      asked << text;
      return answer;
    };
    services.beep = [] {};
    // Far apart: two Enter presses never make a save by accident.
    services.clock = [this] { return now += 1000; };
  }

  // Shows the window and lets its queued updates run.
  void show(QWidget& w) {
    w.resize(745, 506);
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    settle();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  static QString lastStatus(const framework::TFBaseForm7& w) { return w.LastStatusText; }
  // The last message, past the empty line a mode change leaves after it.
  static QString lastMessage(const framework::TFBaseForm7& w) {
    for (int i = w.StatusLines.Count() - 1; i >= 0; --i)
      if (!w.StatusLines.Line(i).text.isEmpty()) return w.StatusLines.Line(i).text;
    return {};
  }
  static QColor lastStatusColor(const framework::TFBaseForm7& w) {
    return w.StatusLines.Count() ? w.StatusLines.Line(w.StatusLines.Count() - 1).color : QColor();
  }
  // The names of the actions shown now, in list order.
  static QStringList shownActions(const framework::TFBaseForm7& w) {
    QStringList out;
    for (const wdg::Action* a : w.ActionList1->Actions())
      if (a->Shown()) out << a->objectName();
    return out;
  }
  static QStringList shownButtons(const framework::TFBaseForm0& w) {
    QStringList out;
    for (const QToolButton* b : w.ToolButtons)
      if (!b->isHidden()) out << b->objectName();
    return out;
  }
  // A double click as the platform delivers it: QTest's own sends only the
  // second press, which an item view takes for a single one.
  static void doubleClick(QWidget* w, const QPoint& at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
  }
  // Types into a control as the user does, the focus first (QTest's own
  // typing knows only ASCII keys).
  static void typeInto(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }

  // Types a cell of a grid's current row, as the cell's editor hands it over.
  static bool typeCell(grid::DataGrid& grid, const char* field, const QString& text) {
    grid::DataSetModel& m = grid.Model();
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.Columns()[static_cast<std::size_t>(c)].FieldName == q(field))
        return m.setData(m.index(m.CurrentRow(), c), text);
    return false;
  }
  // The rows of a table as "value value ..." texts in its tag's order.
  std::vector<std::string> rows(const char* table, const char* tag,
                                std::initializer_list<const char*> fields) {
    auto t = open(table, q(tag));
    std::vector<std::string> out;
    for (t->First(); !t->Eof(); t->Next()) {
      QStringList parts;
      for (const char* f : fields) parts << t->FieldByName(q(f)).AsString().trimmed();
      out.push_back(parts.join(u' ').toStdString());
    }
    return out;
  }

  framework::RecordWindowServices services;
  QStringList asked;
  bool answer = true;
  qint64 now = 0;
  FakeSwitcher desktop;
};

}  // namespace formstest
