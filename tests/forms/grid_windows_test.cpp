// What the windows with a browse grid share, seen through the rituals
// window: the tool buttons follow their actions, the grid moves the record
// only in browse mode and modifies on a double click, a record deleted by
// another user is struck out in red, and the edit panel keeps its input
// method while the user is in the grid.
#include <QHeaderView>

#include "FormsTestSupport.h"
#include "compat/Data4.h"
#include "forms/TSES_MAST.h"
#include "framework/DeletedRowsStruckOut.h"
#include "inputmethod/ImeSelect.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

class GridWindow : public WindowTest {
 protected:
  GridWindow() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}},
                        {{{"SES_NO", "002"}, {"SES_NA", "中元普渡"}}},
                        {{{"SES_NO", "003"}, {"SES_NA", "藥師法會"}}}});
    w = std::make_unique<forms::TSES_MAST>(services, &desktop);
    show(*w);
  }

  QRect cellRect(int row, int column) const {
    return w->DBGrid1->visualRect(w->DBGrid1->Model().index(row, column));
  }

  std::unique_ptr<forms::TSES_MAST> w;
};

TEST_F(GridWindow, ToolButtonsFollowTheirActionsPackedFromTheLeft) {
  struct Case {
    int mode;
    QStringList buttons;
  };
  const Case cases[] = {
      {TFBaseForm7::Browse,
       {"btnEXIT", "btnADD", "btnINQ", "btnMOD", "btnDEL", "btnHED", "btnTAL", "btnUPK", "btnDNK",
        "btnREFRESH"}},
      {TFBaseForm7::Add, {"btnEXIT", "btnWRT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    w->SetMode(c.mode);
    settle();
    ASSERT_EQ(shownButtons(*w), c.buttons);
    int left = 4;
    for (const QToolButton* b : w->ToolButtons) {
      if (b->isHidden()) continue;
      EXPECT_EQ(b->geometry(), QRect(left, 2, 31, 21)) << b->objectName().toStdString();
      EXPECT_EQ(b->toolTip(), b->defaultAction()->toolTip());
      EXPECT_FALSE(b->icon().isNull());
      left += 31;
    }
  }
  w->SetMode(TFBaseForm7::Browse);
  // A button runs its action.
  QTest::mouseClick(w->findChild<QToolButton*>(q("btnADD")), Qt::LeftButton);
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_EQ(w->findChild<QToolButton*>(q("btnWRT"))->toolTip(), q("存檔"));
}

TEST_F(GridWindow, TheBrowseGridWorksOnlyInBrowseMode) {
  EXPECT_TRUE(w->DBGrid1->isEnabled());
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_A, Qt::ControlModifier);  // the window's "新增"
  ASSERT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_FALSE(w->DBGrid1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit1);  // not the grid
  typeInto(w->DBEdit1, q("004"));
  w->A_WRT->trigger();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_FALSE(w->DBGrid1->isEnabled());
  w->A_EXIT->trigger();
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_TRUE(w->DBGrid1->isEnabled());

  w->A_MOD->trigger();
  EXPECT_FALSE(w->DBGrid1->isEnabled());
  w->A_EXIT->trigger();
  EXPECT_TRUE(w->DBGrid1->isEnabled());
}

TEST_F(GridWindow, DoubleClickModifiesTheRecordUnderTheGridUnlessModifyIsHidden) {
  struct Case {
    int tag;
    int mode;
  };
  for (const Case c : {Case{3, TFBaseForm7::Browse}, Case{0, TFBaseForm7::Modify}}) {
    w->DBGrid1->setCurrentIndex(w->DBGrid1->Model().index(2, 0));  // another row first
    settle();
    SCOPED_TRACE(c.tag);
    w->A_MOD->Tag = c.tag;
    doubleClick(w->DBGrid1->viewport(), cellRect(1, 1).center());
    settle();
    EXPECT_EQ(w->Mode(), c.mode);
    EXPECT_EQ(w->DBEdit1->text(), q("002"));
  }
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit2);
}

TEST_F(GridWindow, ARecordDeletedByAnotherUserIsStruckOutInRed) {
  DATA4* view = w->cb4View.Handle();
  const long shown = d4recNo(view);
  {
    auto other = open("SES_MAST", q("SES_MAST"));
    ASSERT_TRUE(other->FindKey({q("002")}));
    other->Delete();
  }
  w->DBGrid1->viewport()->update();
  const QImage image = w->DBGrid1->viewport()->grab().toImage();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    int red = 0;
    const QRect rect = cellRect(row, 1).adjusted(1, 1, -1, -1);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
      }
    EXPECT_EQ(red > 0, row == 1);
    EXPECT_EQ(framework::RowMarkedDeleted(w->cb4View, w->DBGrid1->Model().RowBookmark(row)),
              row == 1);
  }
  // The drawing put the engine back where the window had it.
  EXPECT_EQ(d4recNo(view), shown);
}

TEST_F(GridWindow, TheEditPanelGetsItsInputMethodBackFromTheGrid) {
  ime::SavedImeFileName.clear();
  desktop.active = q("chewing");
  w->DBEdit2->setFocus();
  w->DBEdit1->setFocus();  // within the panel: nothing remembered yet
  EXPECT_TRUE(ime::SavedImeFileName.isEmpty());
  w->DBGrid1->setFocus();
  EXPECT_EQ(ime::SavedImeFileName, q("CHEWING"));
  desktop.active.clear();  // digits in the grid
  w->DBEdit1->setFocus();
  EXPECT_EQ(desktop.active, q("chewing"));

  // Leaving with no input method: the one chosen in the grid stays.
  desktop.active.clear();
  w->DBGrid1->setFocus();
  desktop.active = q("pinyin");
  w->DBEdit2->setFocus();
  EXPECT_EQ(desktop.active, q("pinyin"));
  ime::SavedImeFileName.clear();
}

}  // namespace
