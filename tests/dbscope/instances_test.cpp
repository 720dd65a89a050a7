// Two users at once: tool windows that list each other in their window
// menus (in one process, and a real second DBSCOPE process), the shared
// stamp, closing every instance, and a record another process is editing.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QElapsedTimer>

#include "PipedChild.h"
#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

// Runs the event loop until the condition holds; the bound only keeps a
// broken build from hanging, it decides nothing.
template <class F>
bool waitFor(F&& done) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QStringList menuTexts(dbscope::TFMDBSCOPE& w) {
  QStringList out;
  for (QAction* a : w.W1->actions()) out << a->text();
  return out;
}

class Instances : public testing::Test {
 protected:
  Instances() {
    offscreenApp();
    makeItems(folder.path(), "ITEM_MAST");
    makeItems(folder.path(), "aux_mast", 3);
  }
  std::string path(const char* name) const { return folder.file(name); }
  cb4test::TempFolder folder;
  cb4test::TempFolder shared;
};

// A new stamp has the length of the old one: the reader must see it anyway.
TEST_F(Instances, EachStampIsSeenByTheOtherReader) {
  const QString file = QString::fromStdString(shared.path() + "/DBSCOPE.ini");
  dbscope::ScopeSettings writer(file), reader(file);
  writer.SetGridFields(q("item_mast.dbf"), {q("NAME"), q("CODE")});
  for (int minute : {1, 2, 3}) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, minute, 0));
    writer.WriteModTime(t);
    EXPECT_EQ(reader.ModTime(), t.toString(q("yyyyMMddhh:mm:ss")));
  }
  EXPECT_EQ(reader.GridFields(q("ITEM_MAST.DBF")), QStringList({q("NAME"), q("CODE")}));
  EXPECT_TRUE(writer.WriteError().isEmpty());
}

TEST_F(Instances, WindowsListEachOtherSortedAndCloseTogether) {
  ScopeWindow a(shared.path()), b(shared.path());
  a->OpenPath(QString::fromStdString(path("ITEM_MAST.DBF")));
  b->OpenPath(QString::fromStdString(path("AUX_MAST.DBF")));
  // Opening told the other: its menu is rebuilt without anyone asking.
  ASSERT_TRUE(waitFor([&] { return menuTexts(*a.w).size() == 2 && menuTexts(*b.w).size() == 2; }));
  const QStringList expected = {b->windowTitle(), a->windowTitle()};  // "aux..." before "ITEM..."
  EXPECT_EQ(menuTexts(*a.w), expected);
  EXPECT_EQ(menuTexts(*b.w), expected);

  // The shared stamp: written at every open and close, seen by both.
  EXPECT_EQ(a->Settings.ModTime(), q("2024030514:05:09"));

  // A window without a table is not listed.
  b->Run(q("A_CLOSE"));
  ASSERT_TRUE(waitFor([&] { return menuTexts(*a.w).size() == 1; }));
  EXPECT_EQ(menuTexts(*a.w), QStringList({a->windowTitle()}));

  a->show();
  b->show();
  a->Run(q("A_CLOSEALL"));
  EXPECT_TRUE(waitFor([&] { return !a->isVisible() && !b->isVisible(); }));
}

TEST_F(Instances, ASecondProcessIsSeenToldAndClosed) {
  const std::string xdg = shared.path() + "/xdg";
  std::filesystem::create_directories(xdg);
  chmod(xdg.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (shared.path() + "/config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PipedChild other(DBSCOPE_PROGRAM, {path("AUX_MAST.DBF")});

  ScopeWindow w(shared.path());
  // The window of this process uses the same places as the program's own.
  dbscope::ScopeServices s = w->Services;
  s.InstanceFolder = QString::fromStdString(xdg + "/dbscope");
  s.SettingsPath = QString::fromStdString(shared.path() + "/config/DBSCOPE/DBSCOPE.ini");
  w.w = std::make_unique<dbscope::TFMDBSCOPE>(s);
  // The other process's open wrote the shared stamp, at its own time.
  ASSERT_TRUE(waitFor([&] { return !w->Settings.ModTime().isEmpty(); }));
  EXPECT_NE(w->Settings.ModTime(), q("2024030514:05:09"));
  ASSERT_TRUE(waitFor([&] {
    w->UpdateWindowMenu();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return menuTexts(*w.w).size() == 1;
  }));
  EXPECT_TRUE(menuTexts(*w.w).first().startsWith(q("AUX_MAST.DBF--")));

  w->OpenPath(QString::fromStdString(path("ITEM_MAST.DBF")));
  ASSERT_TRUE(waitFor([&] { return menuTexts(*w.w).size() == 2; }));
  EXPECT_EQ(w->Settings.ModTime(), q("2024030514:05:09"));

  // Close every instance: the other program ends.
  w->show();
  w->Run(q("A_CLOSEALL"));
  ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
  EXPECT_EQ(other.release(), 0);
}

TEST_F(Instances, ARecordAnotherProcessEditsIsRefusedWithinABoundedWait) {
  const std::string file = path("ITEM_MAST.DBF");
  PipedChild child(DBSCOPE_CHILD, {"edit", file, "4", "BY_OTHER"});
  ASSERT_EQ(child.line(), "editing");

  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));
  w->cbxHAD_TRA->setChecked(true);
  w->Scope.GoToPhysical(4);
  // The engine's three attempts run out: a clear message, nothing changed.
  w->Run(q("A_DELETE"));
  EXPECT_TRUE(w.lastLog().contains(q("鎖定"))) << w.lastLog().toStdString();
  EXPECT_FALSE(storedDeleted(file, 4));
  EXPECT_EQ(w->Scope.Table.State(), ds::DataSetState::Browse);

  // The other posts and lets go: its value and its stamp show here.
  child.send("go");
  ASSERT_EQ(child.line(), "posted");
  EXPECT_EQ(child.release(), 0);
  w->Scope.Table.Refresh();
  EXPECT_EQ(w.field("NAME"), q("BY_OTHER"));
  EXPECT_EQ(w.field("MOD_TIME").size(), 16);
  // Now the record is free.
  w->Run(q("A_DELETE"));
  EXPECT_TRUE(storedDeleted(file, 4));
  EXPECT_EQ(storedField(file, 4, "HAD_TRA"), "");
}

}  // namespace
