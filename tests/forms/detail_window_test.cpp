// A window with a detail grid, built here the way the registration window
// is built: registrations with their persons (REG_MAST, RE1_MAST), and
// rituals with their registrations (SES_MAST, REG_MAST) for a detail with a
// number. New rows, their keys, the required-field check and the sort
// column's title.
#include <QBrush>
#include <QLineEdit>

#include "FormsTestSupport.h"
#include "framework/TFBaseForm2.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

// Holds one master and detail pairing as plain data, so a single window class can stand for
// different windows. The DetailWindow constructor turns the strings into table, index, link and
// key names, and open() picks the design a test needs.
struct DetailDesign {
  const char* master;
  const char* masterKey;
  const char* masterLabel;
  const char* detail;
  const char* detailIndex;
  const char* link;
  // Names separated by semicolons, as in "REG_NO;SEQ_NO" for a key of two fields.
  const char* detailKeys;
  std::vector<grid::GridColumn> columns;
  // Need not be one of the grid's columns: kRegistrations requires REG_DAY, which has no column
  // there.
  const char* requiredField;
  const char* requiredLabel;
};

class DetailWindow : public framework::TFBaseForm2 {
 public:
  // Sets the members inherited from the base window first and calls FormCreate() last, so that the
  // tables, columns and key edit are all in place when it runs. A new setting belongs above that
  // call.
  DetailWindow(const DetailDesign& d, framework::RecordWindowServices services,
               ime::InputMethodSwitcher* switcher)
      : TFBaseForm2(std::move(services), switcher) {
    cb4Master.SetTableName(q(d.master) + q(".dbf"));
    cb4Master.SetIndexName(q(d.master));
    DBGrid1->AddColumn(q(d.masterKey), q(d.masterLabel));
    cb4Detail.SetTableName(q(d.detail) + q(".dbf"));
    cb4Detail.SetIndexName(q(d.detailIndex));
    cb4Detail.SetMasterFields(q(d.link));
    DetailKeyFields = q(d.detailKeys);
    // The true makes the field required, and the label is the name the refusal shows, as in "【姓名】
    // 不得空白!".
    DeclareDetailField(q(d.requiredField), q(d.requiredLabel), true);
    for (const grid::GridColumn& c : d.columns) edtGRID2->AddColumn(c);
    auto* label = new wdg::Label(q(d.masterLabel), Panel3);
    label->SetFontColor(QColor(255, 0, 0));
    DBEdit1 = new wdg::DBEdit(Panel3);
    DBEdit1->setObjectName(q("DBEdit1"));
    DBEdit1->setGeometry(90, 10, 100, 21);
    DBEdit1->SetDataField(q(d.masterKey));
    DBEdit1->SetDataSource(&dsMaster);
    label->SetFocusControl(DBEdit1);
    FormCreate();
  }
  wdg::DBEdit* DBEdit1;
};

// The persons of a registration. The true on SEQ_NO marks a column the cursor passes over, so
// typing starts in MEB_NA, column 1.
const DetailDesign kPersons{
    "REG_MAST",
    "REG_NO",
    "報名編號",
    "RE1_MAST",
    "RE1_MAST",
    "REG_NO",
    "REG_NO;SEQ_NO",
    {{q("SEQ_NO"), q("序"), 30, true}, {q("MEB_NA"), q("姓名"), 80}, {q("BIR_DAY"), q("生日"), 80}},
    "MEB_NA",
    "姓名"};

// The registrations of a ritual. The detail uses the index REG_SESD and not the one named after
// its table, because its rows are linked by SES_NO. REG_FEE gives the tests a numeric column.
const DetailDesign kRegistrations{
    "SES_MAST", "SES_NO",
    "法會代號", "REG_MAST",
    "REG_SESD", "SES_NO",
    "REG_NO",   {{q("REG_NO"), q("報名編號"), 90, true}, {q("REG_FEE"), q("金額"), 60}},
    "REG_DAY",  "報名日期"};

class DetailGridWindow : public WindowTest {
 protected:
  // The row counts in the tests rest on this data: ritual 001 has two registrations, and the first
  // registration has one person. A row added here changes the expected counts and row positions.
  DetailGridWindow() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}}});
    create("REG_MAST", {{{{"REG_NO", "11312010001"}, {"SES_NO", "001"}, {"REG_FEE", "600"}}},
                        {{{"REG_NO", "11312010002"}, {"SES_NO", "001"}, {"REG_FEE", "300"}}}});
    create("RE1_MAST", {{{{"REG_NO", "11312010001"}, {"SEQ_NO", "01"}, {"MEB_NA", "王大明"}}},
                        {{{"REG_NO", "11312010002"}, {"SEQ_NO", "01"}, {"MEB_NA", "李小華"}}}});
  }
  // Hides the inherited open() for tables, which is why the saving test has to call that one as
  // cb4test::TableTest::open.
  void open(const DetailDesign& design) {
    w = std::make_unique<DetailWindow>(design, services, &desktop);
    show(*w);
  }
  // Sends Ctrl with the key to the given widget, since what a row key does depends on where the
  // focus is.
  void key(QWidget* target, Qt::Key k) {
    QTest::keyClick(target, k, Qt::ControlModifier);
    settle();
  }
  ds::Field& detailField(const char* name) { return w->cdsDetail.FieldByName(q(name)); }

  std::unique_ptr<DetailWindow> w;
};

TEST_F(DetailGridWindow, ANewRowHasZeroNumbersAndStartsInItsFirstWritableColumn) {
  open(kRegistrations);
  ASSERT_EQ(w->edtGRID2->Model().rowCount(), 2);
  // Modify mode comes first: in browse mode the detail grid is read-only and Ctrl+A would start a
  // new master record.
  w->A_MOD->trigger();
  w->edtGRID2->setFocus();
  key(w->edtGRID2, Qt::Key_A);  // the detail grid's "新增一列"
  EXPECT_EQ(w->Mode(), TFBaseForm7::Modify);
  ASSERT_EQ(w->cdsDetail.State(), ds::DataSetState::Insert);
  // Both checks are needed, as the number has to be a real zero and not an empty field that merely
  // reads as 0.
  EXPECT_FALSE(detailField("REG_FEE").IsNull());
  EXPECT_EQ(detailField("REG_FEE").AsFloat(), 0.0);
  EXPECT_EQ(w->edtGRID2->currentIndex().column(), 1);
  EXPECT_EQ(w->edtGRID2->currentIndex().row(), 2);  // appended after the last row
}

TEST_F(DetailGridWindow, TheRowKeysAreTheDetailGridsOnlyWhileItHasTheFocus) {
  open(kPersons);
  w->DBGrid1->setFocus();
  key(w->DBGrid1, Qt::Key_A);  // the window's "新增"
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  w->A_EXIT->trigger();
  ASSERT_EQ(w->Mode(), TFBaseForm7::Browse);

  w->A_MOD->trigger();
  w->edtGRID2->setFocus();
  key(w->edtGRID2, Qt::Key_I);  // "插入一列", not the window's query
  EXPECT_EQ(w->Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(w->cdsDetail.State(), ds::DataSetState::Insert);
  // The count falls back to the one stored person, so the dropped row leaves nothing behind.
  key(w->edtGRID2, Qt::Key_D);  // "刪除本列" drops the row not yet posted
  EXPECT_EQ(w->cdsDetail.State(), ds::DataSetState::Browse);
  EXPECT_EQ(w->cdsDetail.RecordCount(), 1);
}

TEST_F(DetailGridWindow, InARowKeyTheBrowseGridAndAReadOnlyDetailGridAreTheWindows) {
  open(kPersons);
  struct Case {
    const char* what;
    QWidget* focus;
    Qt::Key key;
    int mode;
  };
  // Neither grid can take a row in browse mode: the keys are the window's.
  const Case cases[] = {{"browse grid", w->DBGrid1, Qt::Key_A, TFBaseForm7::Add},
                        {"read-only detail grid", w->edtGRID2, Qt::Key_A, TFBaseForm7::Add},
                        {"read-only detail grid", w->edtGRID2, Qt::Key_I, TFBaseForm7::Query}};
  // The cases share one window. A_EXIT at the end of a pass brings it back to browse mode, and the
  // first assertion of the next pass checks that.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.key));
    ASSERT_EQ(w->Mode(), TFBaseForm7::Browse);
    c.focus->setFocus();
    key(c.focus, c.key);
    EXPECT_EQ(w->Mode(), c.mode);
    EXPECT_NE(w->cdsDetail.State(), ds::DataSetState::Insert);  // no row taken
    w->A_EXIT->trigger();
  }
}

// The typed name must land in row 0 before the new row is added. The test looks at both sides: the
// new row's name is empty, and after that row is deleted the old one reads 王小明 in place of 王大明.
TEST_F(DetailGridWindow, ARowKeyKeepsTheCellBeingTypedInItsOwnRow) {
  open(kPersons);
  w->A_MOD->trigger();
  const QModelIndex name = w->edtGRID2->Model().index(0, 1);
  w->edtGRID2->setFocus();
  w->edtGRID2->setCurrentIndex(name);
  w->edtGRID2->edit(name);
  ASSERT_TRUE(w->edtGRID2->Editing());
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(w->edtGRID2->isAncestorOf(editor));
  // Selecting the old name lets the typing replace it instead of adding to it.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  typeInto(editor, q("王小明"));
  key(editor, Qt::Key_A);  // "新增一列"
  EXPECT_FALSE(w->edtGRID2->Editing());
  ASSERT_EQ(w->cdsDetail.State(), ds::DataSetState::Insert);
  EXPECT_EQ(detailField("MEB_NA").AsString().trimmed(), QString());
  w->edtGRID2->setFocus();
  key(w->edtGRID2, Qt::Key_D);  // the new row goes again
  ASSERT_EQ(w->cdsDetail.RecordCount(), 1);
  w->cdsDetail.First();
  EXPECT_EQ(detailField("MEB_NA").AsString().trimmed(), q("王小明"));
}

TEST_F(DetailGridWindow, ANewModeStartsInTheFirstEditNeverInAGrid) {
  open(kPersons);
  w->A_ADD->trigger();
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit1);
  w->A_EXIT->trigger();
  // In modify mode the only edit, the key, is locked: no grid takes its place.
  w->ListBox1->setFocus();
  w->A_MOD->trigger();
  // These two checks show that the detail grid could have taken the focus, so its absence below is
  // the window's choice and not the effect of a disabled grid.
  ASSERT_TRUE(w->edtGRID2->isEnabled());
  ASSERT_FALSE(w->edtGRID2->ReadOnly());
  for (QWidget* grid : {static_cast<QWidget*>(w->DBGrid1), static_cast<QWidget*>(w->edtGRID2)}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_FALSE(grid == QApplication::focusWidget() ||
                 grid->isAncestorOf(QApplication::focusWidget()));
  }
}

TEST_F(DetailGridWindow, ARowWithoutItsRequiredFieldIsNotPosted) {
  open(kPersons);
  w->A_MOD->trigger();
  w->edtGRID2->setFocus();
  key(w->edtGRID2, Qt::Key_A);
  detailField("SEQ_NO").SetAsString(q("02"));
  detailField("BIR_DAY").SetAsString(q("19800101"));
  // The focus leaves the grid on purpose. Finding it there again after the refused save shows that
  // the window moved it back to the row to be completed.
  w->DBEdit1->setFocus();
  w->A_WRT->trigger();
  EXPECT_EQ(lastStatus(*w), q("【姓名】 不得空白!"));
  EXPECT_EQ(w->cdsDetail.State(), ds::DataSetState::Insert);
  EXPECT_EQ(QApplication::focusWidget(), w->edtGRID2);

  detailField("MEB_NA").SetAsString(q("王小明"));
  w->A_WRT->trigger();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  // Reads the saved row through a fresh table object. The test never sets REG_NO on the row, so
  // finding the key 11312010001 with 02 also shows that the link filled it in from the master.
  auto persons = cb4test::TableTest::open("RE1_MAST", q("RE1_MAST"));
  ASSERT_TRUE(persons->FindKey({q("11312010001"), q("02")}));
  EXPECT_EQ(persons->FieldByName(q("MEB_NA")).AsString().trimmed(), q("王小明"));
}

TEST_F(DetailGridWindow, TheSortColumnsTitleIsRed) {
  open(kPersons);
  // Reads the title's background from the grid's model. An invalid value means that the column
  // sets no colour of its own.
  const auto title = [&](int column) {
    return w->edtGRID2->Model().headerData(column, Qt::Horizontal, Qt::BackgroundRole);
  };
  EXPECT_EQ(title(0).value<QBrush>().color(), QColor(255, 0, 0));  // SEQ_NO of REG_NO+SEQ_NO
  EXPECT_FALSE(title(1).isValid());
  EXPECT_FALSE(title(2).isValid());
}

}  // namespace
