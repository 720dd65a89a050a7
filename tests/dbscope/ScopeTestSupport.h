#pragma once
// What the tool's tests share: the offscreen application, a fixed clock, a
// small item table with every kind of field the searches tell apart, and a
// window whose dialogs, messages and outside services the test plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <QApplication>
#include "SystemTables.h"
#include "TFMDBSCOPE.h"
#include "TableTestSupport.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"

namespace scopetest {

inline QString q(const char* s) {
  return QString::fromUtf8(s);
}

// One application on the offscreen platform for every test of the process.
inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "dbscope_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's input devices must not die in static destructors.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

inline QDateTime fixedNow() {
  return QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9));
}

// ITEM_MAST, stored out of code order; 3000 carries the deletion mark.
// Tags: ITEM_CODE (CODE), ITEM_DESC (CODE, descending), ITEM_NAME (NAME,
// deleted records left out) and ITEM_QTY (QTY).
inline void makeItems(const std::string& folder, const std::string& name = "ITEM_MAST",
                      int count = 9) {
  systables::CreateTable(folder, {name.c_str(),
                                  {{"CODE", 'C', 4, 0},
                                   {"NAME", 'C', 10, 0},
                                   {"QTY", 'N', 8, 2},
                                   {"DAY", 'D', 8, 0},
                                   {"MOD_TIME", 'C', 16, 0},
                                   {"HAD_TRA", 'C', 1, 0}},
                                  {{"ITEM_CODE", "CODE", false, 0, 0},
                                   {"ITEM_DESC", "CODE", false, 0, 10},
                                   {"ITEM_NAME", "NAME", true, 0, 0},
                                   {"ITEM_QTY", "STR(QTY,8,2)", false, 0, 0}}});
  const char* codes[] = {"5000", "1000", "3000", "9000", "2000", "6000", "8000", "4000", "7000"};
  std::vector<systables::Row> rows;
  for (int i = 0; i < count && i < 9; ++i) {
    const std::string c = codes[i];
    systables::Row r{{{"CODE", c},
                      {"NAME", "N" + c},
                      {"QTY", std::to_string(std::stoi(c) / 100) + ".50"},
                      {"DAY", "202401" + std::string(1, '0') + std::to_string(i + 1)},
                      {"MOD_TIME", ""},
                      {"HAD_TRA", "X"}}};
    r.deleted = c == "3000";
    rows.push_back(r);
  }
  systables::AppendRows(folder, name, rows);
}

// Every file of a folder, for "nothing changed on disk"; journals left
// out (one lies beside a table while it is open, holding no record).
inline std::map<std::string, std::string> folderBytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".JNL" || ext == ".jnl") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    out[e.path().filename().string()] = s.str();
  }
  return out;
}

// A field of a record as stored, read with an engine of its own.
inline std::string storedField(const std::string& file, long recNo, const char* field) {
  CODE4* cb = code4initP();
  code4readOnly(cb, 1);
  std::string value = "<none>";
  if (DATA4* d = d4open(cb, file.c_str())) {
    if (d4go(d, recNo) == 0) {
      FIELD4* f = d4field(d, field);
      value = std::string(f4ptr(f), f4len(f));
      while (!value.empty() && value.back() == ' ') value.pop_back();
    }
    d4close(d);
  }
  code4initUndo(cb);
  return value;
}

inline bool storedDeleted(const std::string& file, long recNo) {
  CODE4* cb = code4initP();
  code4readOnly(cb, 1);
  bool deleted = false;
  if (DATA4* d = d4open(cb, file.c_str())) {
    if (d4go(d, recNo) == 0) deleted = d4deleted(d) != 0;
    d4close(d);
  }
  code4initUndo(cb);
  return deleted;
}

// The codes of the records the table shows, first to last.
inline QStringList shownCodes(dbscope::ScopeTable& s) {
  QStringList out;
  for (s.Table.First(); !s.Table.Eof(); s.Table.Next())
    out << s.Table.FieldByName(q("CODE")).AsString();
  return out;
}

// How many records the table shows.
inline int shownCodesCount(dbscope::ScopeTable& s) {
  int n = 0;
  for (s.Table.First(); !s.Table.Eof(); s.Table.Next()) ++n;
  return n;
}

// With DBSCOPE_SHOTS set to a folder, a picture of the widget as shown goes
// there (for looking at the windows; the tests decide nothing by them).
inline void picture(QWidget& widget, const QString& name) {
  const QByteArray folder = qgetenv("DBSCOPE_SHOTS");
  if (folder.isEmpty()) return;
  widget.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name +
                     QStringLiteral(".png"));
}

// The message an action raises ("" when none).
inline std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The window with the test in the place of the user and the machine.
struct ScopeWindow {
  cb4test::TempFolder home;            // settings and instance sockets
  std::function<void(QDialog&)> fill;  // fills a dialog before its OK
  int answer = QDialog::Accepted;
  QStringList messages;
  int beeps = 0;
  QStringList dialogs;  // the class names of the dialogs shown
  std::unique_ptr<dbscope::TFMDBSCOPE> w;

  explicit ScopeWindow(const std::string& shared = {}) {
    offscreenApp();
    const std::string base = shared.empty() ? home.path() : shared;
    dbscope::ScopeServices s;
    s.Now = fixedNow;
    s.Exec = [this](QDialog& d) {
      dialogs << QString::fromLatin1(d.metaObject()->className());
      if (fill) fill(d);
      picture(d, QString::fromLatin1(d.metaObject()->className()));
      return answer;
    };
    s.Message = [this](const QString& m) { messages << m; };
    s.Beep = [this] { ++beeps; };
    s.ChooseFile = [](const QString&, const QString&) { return QString(); };
    s.Start = [](const QString&, const QStringList&, const QString&) { return true; };
    s.SettingsPath = QString::fromStdString(base + "/DBSCOPE.ini");
    s.InstanceFolder = QString::fromStdString(base + "/run");
    s.ProgramFolder = QString::fromStdString(base);
    w = std::make_unique<dbscope::TFMDBSCOPE>(s);
  }
  ~ScopeWindow() {
    w.reset();
    settle();
  }
  dbscope::TFMDBSCOPE* operator->() { return w.get(); }
  QString lastLog() const { return w->Log.LastText(); }
  QColor lastColor() const {
    return w->Log.Lines().empty() ? QColor() : w->Log.Lines().back().color;
  }
  QString field(const char* name) {
    return w->Scope.Table.FieldByName(q(name)).AsString().trimmed();
  }
};

}  // namespace scopetest
