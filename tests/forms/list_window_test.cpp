// The list window base: conditions locked while the result has rows and
// unlocked by "重設條件", the count with thousands separators, the
// program's printer chosen in any window's box, and errors on the status
// line of the window they belong to.
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ListWindowSupport.h"
#include "framework/RadioGroup.h"
#include "framework/TFMAIN.h"
#include "widgets/ControlColor.h"
#include "widgets/DBEdit.h"

using namespace formstest;
using framework::TFBaseForm5;

namespace {

const QColor kSkyBlue{166, 202, 240};

// A list window with one of each kind of condition control; its query
// finds as many rows as the test says.
class CountWindow : public TFBaseForm5 {
 public:
  // The fields, the condition controls and the optional table are all in place before FormCreate
  // runs, because the base works on what it finds then. A table that fails to open makes it return
  // false, and the result is kept in a member since a constructor cannot return it.
  explicit CountWindow(framework::ListWindowServices services, const QString& table = {})
      : TFBaseForm5(std::move(services)) {
    cdsTerm.GetFieldDefs().Add(q("CODE"), ds::FieldType::String, 4);
    cdsResult.GetFieldDefs().Add(q("NO"), ds::FieldType::Integer);
    DBEdit1 = new wdg::DBEdit(Panel1);
    DBEdit1->setObjectName(q("DBEdit1"));
    DBEdit1->setGeometry(80, 8, 60, 21);
    DBEdit1->SetDataField(q("CODE"));
    DBEdit1->SetDataSource(&dsTerm);
    DBEdit2 = new wdg::DBEdit(Panel1);  // shown only, never typed in
    DBEdit2->setObjectName(q("DBEdit2"));
    DBEdit2->setGeometry(150, 8, 60, 21);
    // Aqua is what marks an edit as shown only: the test sets no read-only flag itself, yet
    // expects the edit to be read-only after creation and again after a reset.
    DBEdit2->SetColor(QColor(0, 255, 255));
    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setObjectName(q("DateTimePicker1"));
    DateTimePicker1->setGeometry(80, 36, 100, 21);
    Button1 = new QPushButton(q("..."), Panel1);
    Button1->setObjectName(q("Button1"));
    Button1->setGeometry(190, 36, 20, 21);
    RadioGroup1 = new framework::RadioGroup(q("紙張方向"), {q("1.甲"), q("2.乙")}, Panel1);
    RadioGroup1->setGeometry(230, 4, 120, 60);
    Throw = new QPushButton(q("!"), Panel1);  // a handler that fails, unguarded
    Throw->setGeometry(360, 4, 20, 20);
    connect(Throw, &QPushButton::clicked, this,
            [] { throw std::runtime_error("Field 'CODE' must have a value"); });
    if (!table.isEmpty()) {
      missing.SetDatabaseName(q("CB4Database1"));
      missing.SetTableName(table);
      AddTable(&missing);
    }
    created = FormCreate();
    // The conditions need a row of their own, or DBEdit1 would have no record to write to.
    if (created) cdsTerm.Append();
  }

  // The base handler runs first, then the rows are added with the controls disabled, so the grid
  // is not refreshed for each of them. Enabling the controls again lets the window see the final
  // count, from which the lock follows.
  void btnOKClick() override {
    TFBaseForm5::btnOKClick();
    cdsResult.DisableControls();
    for (int i = 0; i < rowsToFind; ++i) {
      cdsResult.Append();
      cdsResult.FieldByName(q("NO")).SetAsInteger(i);
      cdsResult.Post();
    }
    cdsResult.EnableControls();
    ShowStatus(q("作業完成！"), wdg::kStatusNavy);
  }
  // The report is empty: the tests look only at which printer the preview was given.
  void A_PREVIEWExecute() override {
    rpt::Report report;
    Printer().Preview(report, this);
  }

  wdg::DBEdit *DBEdit1, *DBEdit2;
  QDateEdit* DateTimePicker1;
  QPushButton *Button1, *Throw;
  framework::RadioGroup* RadioGroup1;
  data::TCB4Table missing;
  int rowsToFind = 0;
  bool created = false;
};

class ListWindow : public ListWindowTest {
 protected:
  std::unique_ptr<CountWindow> make() {
    auto w = std::make_unique<CountWindow>(listServices);
    show(*w);
    return w;
  }
  // The number of rows is set before the click, because btnOKClick reads it while the click is
  // being handled.
  static void query(CountWindow& w, int rows) {
    w.rowsToFind = rows;
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    settle();
  }
  static QStringList names(const std::vector<QWidget*>& controls) {
    QStringList out;
    for (QWidget* c : controls) out << c->objectName();
    return out;
  }
};

TEST_F(ListWindow, CollectsTheConditionControlsOfItsPanel) {
  auto w = make();
  // The controls come in the order they were created. The radio group was given no name here, so
  // its own is asked for.
  EXPECT_EQ(names(w->TermControls), (QStringList{q("DBEdit1"), q("DBEdit2"), q("DateTimePicker1"),
                                                 q("Button1"), w->RadioGroup1->objectName()}));
  EXPECT_TRUE(w->DBEdit2->isReadOnly());  // aqua: shown, never typed in
  // Click focus keeps the Tab key from stopping on the button.
  EXPECT_EQ(w->btnOK->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(w->btnOK->text(), q("條件確定"));
  EXPECT_EQ(w->btnREINQ->toolTip(), q("重新查詢"));
}

TEST_F(ListWindow, NothingFoundLeavesTheConditionsOpen) {
  auto w = make();
  query(*w, 0);
  EXPECT_TRUE(w->btnOK->isEnabled());
  EXPECT_FALSE(w->btnPRT->isEnabled());
  EXPECT_FALSE(w->A_PREVIEW->isEnabled());
  EXPECT_FALSE(w->btnREINQ->isEnabled());
  EXPECT_FALSE(w->DBEdit1->isReadOnly());
  EXPECT_TRUE(w->Button1->isEnabled());
  EXPECT_EQ(w->labRCNT->text(), q("0"));
  EXPECT_EQ(lastMessage(*w), q("作業完成！"));
}

TEST_F(ListWindow, RowsFoundLockTheConditionsAndResetUnlocksThem) {
  auto w = make();
  typeInto(w->DBEdit1, q("A1"));
  // 1234 rows are enough to show the separator in the count as well as the lock.
  query(*w, 1234);
  EXPECT_EQ(w->labRCNT->text(), q("1,234"));
  EXPECT_FALSE(w->btnOK->isEnabled());
  EXPECT_TRUE(w->btnPRT->isEnabled());
  EXPECT_TRUE(w->btnREINQ->isEnabled());
  // An edit is locked by read-only, colour and click focus, so its text can still be selected; the
  // other kinds of control are disabled outright.
  EXPECT_TRUE(w->DBEdit1->isReadOnly());
  EXPECT_EQ(w->DBEdit1->Color(), kSkyBlue);
  EXPECT_EQ(w->DBEdit1->focusPolicy(), Qt::ClickFocus);
  EXPECT_FALSE(w->DateTimePicker1->isEnabled());
  EXPECT_FALSE(w->Button1->isEnabled());
  EXPECT_FALSE(w->RadioGroup1->isEnabled());
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1234);

  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(w->labRCNT->text(), q("0"));
  EXPECT_TRUE(w->btnOK->isEnabled());
  EXPECT_FALSE(w->btnPRT->isEnabled());
  EXPECT_FALSE(w->DBEdit1->isReadOnly());
  EXPECT_EQ(w->DBEdit1->Color(), wdg::WindowColor());
  EXPECT_EQ(w->DBEdit1->focusPolicy(), Qt::StrongFocus);
  EXPECT_TRUE(w->Button1->isEnabled());
  EXPECT_TRUE(w->RadioGroup1->isEnabled());
  EXPECT_TRUE(w->DBEdit2->isReadOnly());   // aqua stays read-only
  EXPECT_EQ(w->DBEdit1->text(), q("A1"));  // the conditions are kept
}

TEST_F(ListWindow, AControlTakenOutOfTheConditionsStaysUsable) {
  auto w = make();
  // Locking goes by this list, so the control must leave it before the query. Erasing drops only
  // the pointer; the panel still owns the radio group.
  std::erase(w->TermControls, w->RadioGroup1);
  query(*w, 3);
  EXPECT_TRUE(w->RadioGroup1->isEnabled());
  EXPECT_FALSE(w->Button1->isEnabled());
}

TEST_F(ListWindow, CountsWithThousandsSeparators) {
  // 999 and 1000 stand on either side of the first separator, 1234567 needs two, and -1234 shows
  // that the sign is not counted as a digit.
  const std::pair<int, const char*> cases[] = {
      {0, "0"},        {7, "7"},          {999, "999"},           {1000, "1,000"},
      {1234, "1,234"}, {50000, "50,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(framework::FormatCount(count), q(text));
}

TEST_F(ListWindow, ThePrinterChosenInOneWindowServesEveryLaterPreview) {
  auto first = make();
  // The second window is opened before the choice is made in the first, so its later preview must
  // ask for the program's printer and not one remembered at opening.
  auto second = make();
  EXPECT_EQ(first->ComboBoxPRT->count(), 3);
  EXPECT_EQ(first->ComboBoxPRT->currentText(), q("HP LaserJet"));  // the default
  query(*second, 1);
  second->A_PREVIEW->trigger();

  first->ComboBoxPRT->setFocus();
  first->ComboBoxPRT->setCurrentIndex(2);
  // Qt emits activated only when the user picks an entry, not for setCurrentIndex, so the test
  // emits it itself.
  emit first->ComboBoxPRT->activated(2);
  query(*second, 0);
  query(*second, 1);
  second->A_PREVIEW->trigger();
  // The first preview went to the default printer at index 1, the second to the one chosen at
  // index 2.
  EXPECT_EQ(previewedOn, (std::vector<int>{1, 2}));

  auto third = make();  // opened later: shows the program's printer
  EXPECT_EQ(third->ComboBoxPRT->currentText(), q("Brother HL"));
}

TEST_F(ListWindow, AnErrorShowsOnTheActiveListWindowsOwnStatusLine) {
  framework::TFMAIN frame(q("松濤宮"), q("2.002"), q("00003"));
  // The windows are made with plain new because addSubWindow hands them to the frame, which
  // deletes them with itself.
  auto* first = new CountWindow(listServices);
  auto* second = new CountWindow(listServices);
  frame.MdiArea()->addSubWindow(first)->show();
  QMdiSubWindow* child = frame.MdiArea()->addSubWindow(second);
  child->show();
  frame.resize(1024, 768);
  frame.show();
  frame.activateWindow();
  // Activation comes from the window system some time after the request, and the error is sent to
  // the active window, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  frame.MdiArea()->setActiveSubWindow(child);
  settle();

  // Through the program's error hook, as an event handler's error comes.
  QTest::mouseClick(second->Throw, Qt::LeftButton);
  settle();
  // The English text thrown by the handler arrives translated, with the field's name kept. The
  // first window and the frame stay empty, so the message went to one place only.
  EXPECT_EQ(lastMessage(*second), q("欄位 'CODE' 不可空白"));
  EXPECT_EQ(lastColor(*second), QColor(255, 0, 0));
  EXPECT_EQ(first->StatusLines.Count(), 0);
  EXPECT_TRUE(frame.StatusText().isEmpty());
}

TEST_F(ListWindow, ATableThatCannotBeOpenedClosesTheWindow) {
  // The failure does not throw: the constructor finishes, created stays false and the user is told
  // in a single message box.
  CountWindow w(listServices, q("NO_SUCH.dbf"));
  EXPECT_FALSE(w.created);
  EXPECT_EQ(boxes, QStringList{q("開檔錯誤，請稍候再試。")});
}

}  // namespace
