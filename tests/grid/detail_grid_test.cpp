// The detail grid over a nested client dataset (a registration's persons):
// cells edited in place, new rows inserted and appended where the user
// asked, deletion after confirmation, the lock of the record window, the
// sort column's red title, and the rows following the master record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>

#include "GridTestSupport.h"
#include "RegistrationChain.h"
#include "clientdataset/ClientDataSet.h"
#include "clientdataset/DataSetProvider.h"
#include "dataset/DataSource.h"

using namespace cb4test;
using namespace gridtest;

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

class DetailGrid : public WithApp, public TableTest, public RegistrationChain {
 protected:
  DetailGrid() {
    // The first registration has three persons and the second one, so a change of master record
    // shows in the rows.
    create("REG_MAST", {{{{"REG_NO", "11312010001"}}}, {{{"REG_NO", "11312010002"}}}});
    create("RE1_MAST", {{{{"REG_NO", "11312010001"}, {"SEQ_NO", "01"}, {"MEB_NA", "A1"}}},
                        {{{"REG_NO", "11312010001"}, {"SEQ_NO", "02"}, {"MEB_NA", "A2"}}},
                        {{{"REG_NO", "11312010001"}, {"SEQ_NO", "03"}, {"MEB_NA", "A3"}}},
                        {{{"REG_NO", "11312010002"}, {"SEQ_NO", "01"}, {"MEB_NA", "B1"}}}});
    chainRegistrations(open("REG_MAST", q("REG_MAST")), table("RE1_MAST", q("RE1_MAST")));
    personsSource.SetDataSet(&persons);

    grid.SetDataSource(&personsSource);
    // The last value makes the sequence column read-only, which is why the tests type into column
    // 1 and set SEQ_NO through the dataset.
    grid.AddColumn(grid::GridColumn{q("SEQ_NO"), q("序"), 30, true});
    grid.AddColumn(q("MEB_NA"), q("姓名"), 90);
    grid.SetIndicator(true);
    grid.SetTabs(true);
    grid.resize(260, 200);
    grid.show();
    grid.activateWindow();
    // The typing helper sends keys to the focus widget, and there is none unless the window is
    // active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    settle();
  }
  // The source lets go of the persons before they close, and the nested dataset closes before the
  // client dataset it belongs to.
  ~DetailGrid() override {
    personsSource.SetDataSet(nullptr);
    persons.Close();
    cds.Close();
  }

  // The first key opens the editor, the others go to it.
  void type(const QString& text) {
    QTest::keyClicks(&grid, text.left(1));
    // By now the focus has moved from the grid to the editor the first key opened, so the rest
    // must be sent there. Return then ends the editing of the cell.
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
  }
  // The row header's mark: "I" on a row being edited, "*" on a new one.
  QString indicator(int row) const { return grid.Model().headerData(row, Qt::Vertical).toString(); }

  ds::DataSource personsSource;
  grid::DataGrid grid;
};

TEST_F(DetailGrid, ACellEditedInPlaceEditsTheRowAndLeavingTheRowPostsIt) {
  grid.setCurrentIndex(grid.Model().index(1, 1));
  settle();
  type(q("Q2"));
  // Return stores the text in the field but does not post: the row stays in Edit state until the
  // current row changes.
  EXPECT_EQ(persons.State(), ds::DataSetState::Edit);
  EXPECT_EQ(persons.FieldByName(q("SEQ_NO")).AsString(), q("02"));
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("Q2"));
  EXPECT_EQ(indicator(1), q("I"));

  grid.setCurrentIndex(grid.Model().index(0, 1));
  settle();
  EXPECT_EQ(persons.State(), ds::DataSetState::Browse);
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("A1"));
  EXPECT_EQ(columnTexts(grid, 1), (QStringList{q("A1"), q("Q2"), q("A3")}));
  // The posted edit counts as one pending change in the client dataset.
  EXPECT_EQ(persons.ChangeCount(), 1);

  // A window's save takes the text of an editor still open.
  QTest::keyClicks(&grid, q("Z"));
  QTest::keyClicks(QApplication::focusWidget(), q("1"));
  ASSERT_TRUE(grid.Editing());
  // Takes "Z1" from the open editor without a Return key, so a save does not lose the last cell
  // typed.
  grid.CommitEdit();
  EXPECT_FALSE(grid.Editing());
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("Z1"));
}

TEST_F(DetailGrid, ANewRowStandsWhereItWasAskedForUntilPostedOrCancelled) {
  struct Case {
    const char* name;
    bool append;
    int row;
  };
  for (const Case c : {Case{"insert", false, 1}, Case{"append", true, 3}}) {
    SCOPED_TRACE(c.name);
    grid.setCurrentIndex(grid.Model().index(1, 0));
    settle();
    // Starting from row 1, inserting puts the new row at 1 and pushes A2 down, while appending
    // puts it at 3, after the last row.
    c.append ? grid.AppendRow() : grid.InsertRow();
    settle();
    ASSERT_EQ(grid.Model().rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), c.row);
    EXPECT_EQ(indicator(c.row), q("*"));
    EXPECT_EQ(cell(grid, c.row, 1).trimmed(), QString());
    // Skips the read-only sequence column and lands on column 1.
    grid.SelectFirstWritableColumn();
    EXPECT_EQ(grid.currentIndex(), grid.Model().index(c.row, 1));

    // Cancelled, the row goes and the others stay.
    persons.Cancel();
    settle();
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{q("A1"), q("A2"), q("A3")}));

    // Posted by leaving the row, it stays where it stood.
    c.append ? grid.AppendRow() : grid.InsertRow();
    settle();
    grid.SelectFirstWritableColumn();
    // Set through the dataset because the grid does not let this column be edited.
    persons.FieldByName(q("SEQ_NO")).SetAsString(q("09"));
    type(q("N9"));
    grid.setCurrentIndex(grid.Model().index(c.row == 0 ? 1 : 0, 1));
    settle();
    EXPECT_EQ(persons.State(), ds::DataSetState::Browse);
    QStringList expected{q("A1"), q("A2"), q("A3")};
    // Inserting gives A1, N9, A2, A3 and appending gives A1, A2, A3, N9: posting does not move the
    // row, whatever its SEQ_NO of 09.
    expected.insert(c.row, q("N9"));
    EXPECT_EQ(columnTexts(grid, 1), expected);

    // Drops the posted row from the pending changes, so the next case starts from the three stored
    // rows again.
    persons.CancelUpdates();
    settle();
  }
}

TEST_F(DetailGrid, ARowIsDeletedOnlyWhenTheUserConfirms) {
  bool answer = false;
  int asked = 0;
  // Answers through variables captured by reference, so the same hook says No the first time and
  // Yes the second.
  grid.ConfirmDelete = [&] {
    ++asked;
    return answer;
  };
  grid.setCurrentIndex(grid.Model().index(1, 1));
  settle();
  grid.DeleteRow();
  settle();
  EXPECT_EQ(columnTexts(grid, 1), (QStringList{q("A1"), q("A2"), q("A3")}));
  answer = true;
  grid.DeleteRow();
  settle();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(columnTexts(grid, 1), (QStringList{q("A1"), q("A3")}));
  // After the deletion the grid's current row and the dataset's current record must still be the
  // same person.
  EXPECT_EQ(cell(grid, grid.currentIndex().row(), 1), persons.FieldByName(q("MEB_NA")).AsString());
}

TEST_F(DetailGrid, TheRecordWindowLocksAndUnlocksIt) {
  EXPECT_EQ(grid.ControlKind(), wdg::DataControlKind::Grid);
  grid.setCurrentIndex(grid.Model().index(0, 1));
  grid.SetReadOnly(true);
  // On a locked grid the key must not open an editor, so the dataset stays in Browse state.
  QTest::keyClicks(&grid, q("X"));
  settle();
  EXPECT_EQ(persons.State(), ds::DataSetState::Browse);
  EXPECT_FALSE(grid.Model().flags(grid.currentIndex()) & Qt::ItemIsEditable);

  grid.SetReadOnly(false);
  type(q("X"));
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("X"));

  // Locked while a cell is being typed in: the typed text is dropped.
  QTest::keyClicks(&grid, q("Y"));
  ASSERT_TRUE(grid.Editing());
  // Locking closes the open editor without storing "Y", the opposite of CommitEdit(), so the field
  // keeps "X".
  grid.SetReadOnly(true);
  settle();
  EXPECT_FALSE(grid.Editing());
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("X"));
  // A column the window made read-only stays so.
  EXPECT_FALSE(grid.Model().flags(grid.Model().index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DetailGrid, TheSortColumnsTitleIsRed) {
  grid.SetTitleColorHook([](int, const grid::GridColumn& c) {
    // An invalid QColor leaves the title in its usual colour.
    return c.FieldName == q("SEQ_NO") ? QColor(Qt::red) : QColor();
  });
  settle();
  QHeaderView* titles = grid.horizontalHeader();
  const QImage image = titles->grab().toImage();
  // The rectangle is taken in by 2 pixels on each side to keep the section borders out of the
  // count.
  const auto section = [&](int i) {
    return QRect(titles->sectionViewportPosition(i) + 2, 2, titles->sectionSize(i) - 4,
                 titles->height() - 4);
  };
  // More than half the pixels must be red, so the title's background is coloured and not just its
  // letters.
  EXPECT_GT(redPixels(image, section(0)), section(0).width() * section(0).height() / 2);
  EXPECT_EQ(redPixels(image, section(1)), 0);
}

TEST_F(DetailGrid, TheRowsFollowTheNextMasterRecordFetched) {
  master->Next();
  // Moving the master is followed by a new fetch: the nested dataset closes first and opens last,
  // since its rows come with the client dataset's record.
  persons.Close();
  cds.Close();
  cds.Open();
  persons.Open();
  settle();
  EXPECT_EQ(columnTexts(grid, 1), QStringList{q("B1")});
  EXPECT_EQ(grid.currentIndex().row(), 0);
}

}  // namespace
