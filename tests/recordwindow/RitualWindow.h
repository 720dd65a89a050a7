/*
 * RitualWindow sets up its tables, fields and controls in its constructor and then has the
 * framework bring the form up through FormCreate. From then on the framework calls its hooks,
 * which append to a log the test can compare for order. RecordWindowTest writes the tables into a
 * folder, replaces clock, questions, beep and lock waiting with members a test can set or read,
 * and opens the window on them. A test types and presses keys as a user would, then looks at the
 * log, the status lines and, through a table of its own, the stored rows.
 */
#pragma once
// A small record window of the framework alone over a ritual table: a code
// with a red label (the key), a name with a maroon label, a fee declared
// required, a date, an aqua read-only edit and a lookup edit (tag 1); with
// items as detail rows when asked. Its hooks write what ran into a log.
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "SystemTables.h"
#include "TableTestSupport.h"
#include "framework/TFBaseForm7.h"
#include "widgets/ControlColor.h"
#include "widgets/Label.h"

namespace rwtest {

inline const QColor kRed{255, 0, 0};
inline const QColor kMaroon{128, 0, 0};
inline const QColor kAqua{0, 255, 255};
inline const QColor kSkyBlue{166, 202, 240};

inline QString q(const char* s) {
  return QString::fromUtf8(s);
}

inline systables::TableSpec ritualTable() {
  return {"RIT_MAST",
          {{"RIT_NO", 'C', 3, 0},
           {"RIT_NA", 'C', 10, 0},
           {"RIT_FEE", 'N', 5, 0},
           {"RIT_DAY", 'D', 8, 0},
           {"NOTE", 'C', 6, 0}},
          {{"RIT_MAST", "RIT_NO", true, 0, 0}}};
}

// The key begins with RIT_NO, so the items of one ritual stand together, ordered by SEQ: "00101",
// "00102", "00201".
inline systables::TableSpec itemTable() {
  return {"RIT_ITEM",
          {{"RIT_NO", 'C', 3, 0}, {"SEQ", 'C', 2, 0}, {"ITEM", 'C', 10, 0}},
          {{"RIT_ITEM", "RIT_NO+SEQ", true, 0, 0}}};
}

struct WindowOptions {
  bool withItems = false;
  bool hideSeven = false;  // seven actions at tag 3, as a parameters window has
  bool showCopyAndChangeKey = false;
};

// ModeChanged, cdsMasterBeforePost and cdsMasterBeforeDelete still run the framework's own step;
// the other hooks only write their note and replace what they override.
class RitualWindow : public framework::TFBaseForm7 {
 public:
  RitualWindow(framework::RecordWindowServices services, const QString& databaseName,
               std::vector<std::string>* log, WindowOptions options = {})
      : TFBaseForm7(std::move(services)), log_(log) {
    setWindowTitle(q("法會設定作業"));
    cb4Master.SetDatabaseName(databaseName);
    cb4Master.SetTableName(QStringLiteral("RIT_MAST.dbf"));
    cb4Master.SetIndexName(QStringLiteral("RIT_MAST"));
    DeclareField(QStringLiteral("RIT_NO"), q("代號"));
    DeclareField(QStringLiteral("RIT_NA"), q("名稱"));
    DeclareField(QStringLiteral("RIT_FEE"), q("費用"), true);
    auto* layout = new QVBoxLayout(ClientArea);
    // The lower panel is made first: the classification goes by position.
    lower = new QWidget(ClientArea);
    lower->setObjectName(QStringLiteral("Lower"));
    upper = new QWidget(ClientArea);
    upper->setObjectName(QStringLiteral("Upper"));
    // The layout puts the upper panel on top, although it was created second.
    layout->addWidget(upper);
    layout->addWidget(lower);
    auto* upperLayout = new QVBoxLayout(upper);
    edtRIT_NO = edit(upper, upperLayout, "edtRIT_NO", "RIT_NO", q("代號"), kRed);
    edtRIT_NA = edit(upper, upperLayout, "edtRIT_NA", "RIT_NA", q("名稱"), kMaroon);
    edtPICK = new QPushButton(q("選"), upper);  // picks a code: locked with the key
    edtPICK->setObjectName(QStringLiteral("edtPICK"));
    wdg::SetFontColor(*edtPICK, kRed);
    upperLayout->addWidget(edtPICK);
    auto* lowerLayout = new QVBoxLayout(lower);
    edtRIT_FEE = edit(lower, lowerLayout, "edtRIT_FEE", "RIT_FEE", q("費用"), Qt::black);
    edtRIT_DAY = edit(lower, lowerLayout, "edtRIT_DAY", "RIT_DAY", q("日期"), Qt::black);
    // Bound to RIT_NA like edtRIT_NA, so one field has two edits, of which this is the one for
    // display.
    edtSHOW = edit(lower, lowerLayout, "edtSHOW", "RIT_NA", q("顯示"), Qt::black);
    edtSHOW->SetColor(kAqua);
    edtNOTE = edit(lower, lowerLayout, "edtNOTE", "NOTE", q("備註"), Qt::black);
    edtNOTE->Tag = 1;
    if (options.hideSeven)
      for (wdg::Action* a : {A_ADD, A_INQ, A_DEL, A_HED, A_TAL, A_UPK, A_DNK}) a->Tag = 3;
    if (options.showCopyAndChangeKey)
      for (wdg::Action* a : {A_CPY, A_CHG}) a->Tag = 0;
    if (options.withItems) {
      cb4Detail.SetDatabaseName(databaseName);
      cb4Detail.SetTableName(QStringLiteral("RIT_ITEM.dbf"));
      cb4Detail.SetOptions(data::toShowDeletedRecords | data::toUseProductionIndex |
                           data::toRecognizeTagExpressions | data::toInvalidDatesAsNull);
      cb4Detail.SetIndexName(QStringLiteral("RIT_ITEM"));
      // Items are linked to their ritual twice: here between the stored tables, by RIT_NO, and
      // below between the client data sets the window edits.
      cb4Detail.SetMasterSource(&dsCb4Master);
      cb4Detail.SetMasterFields(QStringLiteral("RIT_NO"));
      AddTable(&cb4Detail);
      proMaster.AddDetail(&cb4Detail, QStringLiteral("RIT_NO;SEQ"));
      cdsDetail.SetMasterDataSet(&cdsMaster);
    }
    // Comes last, when the fields, controls, tags and detail tables it works on are in place.
    // Hooks it triggers already reach the overrides below, as the object is a RitualWindow by now
    // and log_ was set in the initialiser list.
    FormCreate();
  }
  // The detail table and data set belong to this class and are destroyed before the base class's
  // members, so everything is closed while both ends of the links still exist.
  ~RitualWindow() override { CloseDataSets(); }

  void ModeChanged(int previous) override {
    TFBaseForm7::ModeChanged(previous);
    // Noted after the framework's own step, so anything that step logs comes first.
    note("ModeChanged(" + std::to_string(previous) + ")");
  }
  void AssignNewKey() override { note("AssignNewKey"); }
  void AfterSaveHook() override { note("AfterSaveHook"); }
  void SaveHook(bool before) override {
    // Reads the key from the stored table, not from the data set being edited, so the log shows
    // which record the table stood on before and after saving.
    note(std::string("SaveHook(") + (before ? "true" : "false") + ") master " +
         cb4Master.FieldByName(QStringLiteral("RIT_NO")).AsString().toStdString());
  }
  void cdsMasterAfterInsert() override { note("AfterInsert"); }
  void cdsMasterBeforePost() override {
    // Noted before the framework's checks, so an attempt they refuse shows in the log too.
    note("BeforePost");
    TFBaseForm7::cdsMasterBeforePost();
  }
  void cdsMasterBeforeDelete() override {
    note("BeforeDelete");
    TFBaseForm7::cdsMasterBeforeDelete();
  }

  QWidget* upper;
  QWidget* lower;
  wdg::DBEdit *edtRIT_NO, *edtRIT_NA, *edtRIT_FEE, *edtRIT_DAY, *edtSHOW, *edtNOTE;
  QPushButton* edtPICK;
  data::TCB4Table cb4Detail;
  cds::ClientDataSet cdsDetail;

 private:
  // Makes a label and its edit on the same panel and ties them by SetFocusControl. The label's
  // colour is what sets the key and name fields apart from the rest, so it is a required argument.
  wdg::DBEdit* edit(QWidget* panel, QVBoxLayout* layout, const char* name, const char* field,
                    const QString& caption, const QColor& labelColor) {
    auto* label = new wdg::Label(caption, panel);
    auto* e = new wdg::DBEdit(panel);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(&dsMaster);
    e->SetDataField(QString::fromLatin1(field));
    label->SetFocusControl(e);
    label->SetFontColor(labelColor);
    layout->addWidget(label);
    layout->addWidget(e);
    return e;
  }
  void note(const std::string& s) {
    // A window can be made without a log; its notes are then dropped.
    if (log_) log_->push_back(s);
  }
  std::vector<std::string>* log_;
};

// A data folder with rituals 001 and 002 (and items of 001 and 002), a
// connection that tries a lock once, and the services the window takes.
class RecordWindowTest : public cb4test::TableTest {
 protected:
  RecordWindowTest() {
    db.SetLockAttempts(1);
    systables::CreateTable(folder.path(), ritualTable());
    systables::CreateTable(folder.path(), itemTable());
    systables::AppendRows(folder.path(), "RIT_MAST",
                          {{{{"RIT_NO", "001"}, {"RIT_NA", "春季法會"}, {"RIT_FEE", "100"}}},
                           {{{"RIT_NO", "002"}, {"RIT_NA", "秋季法會"}, {"RIT_FEE", "200"}}}});
    systables::AppendRows(folder.path(), "RIT_ITEM",
                          {{{{"RIT_NO", "001"}, {"SEQ", "01"}, {"ITEM", "香"}}},
                           {{{"RIT_NO", "001"}, {"SEQ", "02"}, {"ITEM", "燈"}}},
                           {{{"RIT_NO", "002"}, {"SEQ", "01"}, {"ITEM", "花"}}}});
    // The services read now and answer through this at each call, so a test can change either
    // while the window is open.
    services.clock = [this] { return now; };
    services.question = [this](QWidget*, const QString& text) {
      asked << text;
      return answer;
    };
    services.beep = [this] { ++beeps; };
    services.lockWait.attempts = 3;
    // Counts the waits instead of sleeping, so a lock that stays taken costs the test no time.
    services.lockWait.sleep = [this](int) { ++lockSleeps; };
  }
  // Runs before the fixture's members go, while the log and the state behind the services are
  // still there for the closing window.
  ~RecordWindowTest() override { delete window; }

  // The window takes its services by value: replace a service or change lockWait before this call,
  // as later changes do not reach it.
  RitualWindow& open(WindowOptions options = {}) {
    window = new RitualWindow(services, db.DatabaseName(), &log, options);
    window->show();
    window->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
    QCoreApplication::processEvents();
    return *window;
  }

  // Replaces an edit's text as the user does: each character a key press
  // (QTest's key clicks know only the ASCII keys).
  static void type(wdg::DBEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    // With text to type, the first key press replaces the selection; with none, the selection has
    // to be deleted by a key of its own.
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar c : text) {
      // Key code 0 with the character as its text: the edit inserts the text, so Chinese can be
      // typed without a matching key.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &press);
    }
  }
  static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Goes to whatever holds the focus now, which need not be the edit last typed into.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
  }

  // The rituals stored, in code order: "code name fee".
  std::vector<std::string> stored(const char* table = "RIT_MAST") {
    // A separate table object, so only what has reached the file is seen, not edits pending in the
    // window. this-> is needed because the parameter hides the method of the same name.
    auto t = this->table(table, QString::fromLatin1(table));
    t->Open();
    std::vector<std::string> out;
    for (t->First(); !t->Eof(); t->Next()) {
      QStringList values;
      for (int i = 0; i < t->FieldCount(); ++i)
        if (t->Fields(i).DataType() != ds::FieldType::Date) values << t->Fields(i).AsString();
      // Dates are left out above, and trimmed drops the blank that an empty NOTE leaves at the
      // end.
      out.push_back(values.join(u' ').trimmed().toStdString());
    }
    return out;
  }
  // The last message (a mode change after it may add an empty line).
  const wdg::StatusLineEntry* lastLine() const {
    const auto& lines = window->StatusLines;
    for (int i = lines.Count() - 1; i >= 0; --i)
      if (!lines.Line(i).text.isEmpty()) return &lines.Line(i);
    // Without any text the callers below return an empty string and an invalid colour.
    return nullptr;
  }
  QString lastStatus() const { return lastLine() ? lastLine()->text : QString(); }
  QColor lastColor() const { return lastLine() ? lastLine()->color : QColor(); }

  // The first member, so the application exists before the others and before any window is made.
  office::QorExtApplication& app = fwtest::offscreenApp();
  framework::RecordWindowServices services;
  qint64 now = 1000;
  QStringList asked;
  // Questions are answered yes unless a test sets this to false beforehand.
  bool answer = true;
  int beeps = 0;
  int lockSleeps = 0;
  std::vector<std::string> log;
  RitualWindow* window = nullptr;
};

}  // namespace rwtest
