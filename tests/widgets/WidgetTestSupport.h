#pragma once
// An offscreen application and a small client dataset of one row for the
// control tests.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cstdlib>

#include "clientdataset/ClientDataSet.h"
#include "dataset/DataSource.h"
#include "widgets/KeyDispatcher.h"

namespace wdgtest {

inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "widgets_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's input devices must not die in static destructors.
  static auto* app = new QApplication(argc, argv);
  wdg::KeyDispatcher::Install(app);
  return *app;
}

// Rows of NAME C 5, AGE N, FLAG C 1, DAY D: one row "王一", 30, "N".
class OneRow {
 public:
  OneRow() {
    rows.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 5);
    rows.GetFieldDefs().Add(QStringLiteral("AGE"), ds::FieldType::Integer);
    rows.GetFieldDefs().Add(QStringLiteral("FLAG"), ds::FieldType::String, 1);
    rows.GetFieldDefs().Add(QStringLiteral("DAY"), ds::FieldType::Date);
    rows.CreateDataSet();
    rows.Append();
    field("NAME").SetAsString(QStringLiteral("王一"));
    field("AGE").SetAsInteger(30);
    field("FLAG").SetAsString(QStringLiteral("N"));
    rows.Post();
    rows.MergeChangeLog();
    source.SetDataSet(&rows);
  }
  ds::Field& field(const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

  cds::ClientDataSet rows;
  ds::DataSource source;
};

// Types text as key presses with that text (QTest's key clicks know only
// the ASCII keys).
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Shows a window and waits until it takes the keyboard.
inline void activate(QWidget& w) {
  w.show();
  w.activateWindow();
  [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&w);
}

}  // namespace wdgtest
