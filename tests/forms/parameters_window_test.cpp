// The parameters window over a real SYS_MAST: browse, modify and re-read
// only; the backup folder set through the picker alone, and refused rather
// than cut when the field cannot hold it; the header and footer kept at the
// table's full width.
#include <QDir>

#include "FormsTestSupport.h"
#include "forms/TSYS_MAST.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

// Twenty characters of two bytes each: the header field's full 40 bytes.
const char* const kHeader = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸";

// Drives the parameters window over a one-row SYS_MAST, with a callback standing in for the folder
// dialog. The callback records the folder it is asked to start in and answers with `picked`. Tests
// that save read the row back through a newly opened table, so they see what was written and not
// what the window still holds.
class ParametersWindow : public WindowTest {
 protected:
  ParametersWindow() {
    create("SYS_MAST", {{{{"SEQ_NO", "001"},
                          {"BAK_PATH", "/backup"},
                          {"ELS_VER", "2.100"},
                          {"CUS_STR", "松濤寺"},
                          {"PRI_VER", "A01"},
                          {"PAGE_HDR", kHeader},
                          {"PAGE_FTR", "松濤寺，詳背面說明。"},
                          {"QOR_ADDR", "台北市"}}}});
    // `picked` is read when the button is clicked, not here, so a test can change the answer
    // between clicks.
    w = std::make_unique<forms::TSYS_MAST>(services, [this](QWidget*, const QString& start) {
      pickerStarts << start;
      return picked;
    });
    show(*w);
  }

  QString stored(const char* field) {
    auto t = open("SYS_MAST", q("SYS_MAST"));
    t->First();
    return t->FieldByName(q(field)).AsString().trimmed();
  }
  // Needs the window in Modify: the button is disabled while browsing, so callers trigger A_MOD
  // first.
  void pick(const QString& folder) {
    picked = folder;
    QTest::mouseClick(w->edtButton1, Qt::LeftButton);
  }

  std::unique_ptr<forms::TSYS_MAST> w;
  QString picked;
  QStringList pickerStarts;
};

TEST_F(ParametersWindow, BrowsesModifiesAndRereadsOnly) {
  EXPECT_EQ(shownActions(*w), (QStringList{"A_EXIT", "A_MOD", "A_REFRESH", "A_CLSTAT"}));
  EXPECT_EQ(shownButtons(*w), (QStringList{"btnEXIT", "btnMOD", "btnREFRESH"}));
  EXPECT_EQ(w->DBGrid1->Model().headerData(0, Qt::Horizontal).toString(), q("序"));
  EXPECT_FALSE(w->edtButton1->isEnabled());

  doubleClick(w->DBGrid1->viewport(),
              w->DBGrid1->visualRect(w->DBGrid1->Model().index(0, 0)).center());
  ASSERT_EQ(w->Mode(), TFBaseForm7::Modify);
  EXPECT_TRUE(w->edtButton1->isEnabled());
  for (wdg::DBEdit* e : {w->DBEdit6, w->DBEdit7, w->DBEdit8}) EXPECT_FALSE(e->isReadOnly());
  // The read-only edits are also out of the tab order, which leaves DBEdit6 as the edit that gets
  // the focus.
  for (wdg::DBEdit* e : {w->DBEdit1, w->DBEdit4, w->DBEdit2, w->DBEdit5}) {
    EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus);
  }
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit6);
}

TEST_F(ParametersWindow, TheBackupFolderComesOnlyFromThePicker) {
  w->A_MOD->trigger();
  typeInto(w->DBEdit1, q("x"));
  EXPECT_EQ(w->DBEdit1->text(), q("/backup"));

  pick(QString());  // cancelled
  EXPECT_EQ(w->DBEdit1->text(), q("/backup"));
  pick(q("/srv/備份"));
  // The cancelled pick counts too, since the callback notes the start folder before it answers.
  EXPECT_EQ(pickerStarts.size(), 2);
  EXPECT_EQ(w->DBEdit1->text(), q("/srv/備份"));
  w->A_WRT->trigger();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(stored("BAK_PATH"), q("/srv/備份"));
}

TEST_F(ParametersWindow, ThePickerStartsInTheStoredFolderElseInTheDataDirectory) {
  // Both sides are compared as canonical paths, so a temporary directory reached through a
  // symbolic link still matches.
  const QString dataDir = QDir(QString::fromStdString(folder.path())).canonicalPath();
  w->A_MOD->trigger();
  const QString there = QDir::tempPath();
  pick(there);
  // Each start shows the outcome of the pick before it: entry 1 is `there`, entry 2 falls back
  // because this folder does not exist, and entry 3 because the field was cleared.
  pick(q("/no/such/folder"));  // stored, but not there (now)
  pick(QString());
  w->cdsMaster.FieldByName(q("BAK_PATH")).Clear();
  pick(QString());
  ASSERT_EQ(pickerStarts.size(), 4);
  EXPECT_EQ(pickerStarts[1], there);
  for (int i : {2, 3}) EXPECT_EQ(QDir(pickerStarts[i]).canonicalPath(), dataDir) << i;
}

TEST_F(ParametersWindow, AFolderTheFieldCannotHoldIsRefusedNotCut) {
  struct Case {
    QString folder;
    QString status;  // empty: taken
  };
  const QString tooLong = q("【備份路徑】 過長,最多30位元組!");
  // The limit is counted in stored bytes, not characters: 31 single-byte characters are one too
  // many, 18 mixed ones take 2 + 16 * 2 = 34, and the last case fits with exactly 30.
  const Case cases[] = {
      {QString(31, u'a').replace(0, 1, u'/'), tooLong},
      {q("/備份資料夾/一二三四五六七八九十一"), tooLong},  // 18 characters, 34 bytes
      {q("/backup/\u00e9t\u00e9"), q("【備份路徑】 含有無法存入的字!")},
      {QString(30, u'b').replace(0, 1, u'/'), QString()},
  };
  w->A_MOD->trigger();
  // Follows the last folder taken; a refused one must leave the edit as it was.
  QString expected = q("/backup");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    // Without this, the last case, which expects no message, would see the refusal of the case
    // before it.
    w->LastStatusText.clear();
    pick(c.folder);
    if (c.status.isEmpty()) expected = c.folder;
    EXPECT_EQ(lastStatus(*w), c.status);
    EXPECT_EQ(w->DBEdit1->text(), expected);
    EXPECT_EQ(w->Mode(), TFBaseForm7::Modify);
  }
  w->A_WRT->trigger();
  EXPECT_EQ(stored("BAK_PATH"), expected);
}

TEST_F(ParametersWindow, HeaderAndFooterKeepTheTablesFullWidth) {
  EXPECT_EQ(w->DBEdit6->text(), q(kHeader));
  w->A_MOD->trigger();
  w->DBEdit8->selectAll();
  typeInto(w->DBEdit8, q("台北市中山區"));
  w->DBEdit7->selectAll();
  // Five characters more than the field's 40 bytes: typing stops at the width, unlike a picked
  // folder, which is refused whole.
  typeInto(w->DBEdit7, QString(45, u'F'));
  EXPECT_EQ(w->DBEdit7->text(), QString(40, u'F'));
  w->A_WRT->trigger();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  // The header was not touched, so saving the other fields must write its full 40 bytes back
  // unchanged.
  EXPECT_EQ(stored("PAGE_HDR"), q(kHeader));
  EXPECT_EQ(stored("PAGE_FTR"), QString(40, u'F'));
  EXPECT_EQ(stored("QOR_ADDR"), q("台北市中山區"));
}

}  // namespace
