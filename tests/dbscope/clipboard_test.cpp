// What the tool puts on the clipboard and reads back from it: the comma
// text of record copies and field choices, the table's structure, the
// marked records, and the grids' column choices.
#include <QClipboard>

#include "CommaText.h"
#include "ScopeTestSupport.h"

using dbscope::FromCommaText;
using dbscope::ToCommaText;
using namespace scopetest;

namespace {

TEST(CommaText, ItemsComeBackAsTheyWent) {
  const QStringList cases[] = {
      {q("FLO_NO"), q("FLO_NA"), q("TEL_NO1")},
      {q("NAME=王 小明"), q("NOTE=a,b"), q("SAY=他說\"好\""), q("EMPTY=")},
      {q("A"), q(""), q("B")},
      {q("TAB=x\ty"), q("CRLF=x\r\ny"), q("\"")},
      {q("")},
      {q("A"), q("")},
      {},
  };
  for (const QStringList& items : cases) {
    SCOPED_TRACE(ToCommaText(items).toStdString());
    EXPECT_EQ(FromCommaText(ToCommaText(items)), items);
  }
}

TEST(CommaText, WrittenForm) {
  EXPECT_EQ(ToCommaText({q("A"), q("B C"), q("D,E"), q("F\"G"), q("大同")}),
            q("A,\"B C\",\"D,E\",\"F\"\"G\",大同"));
  EXPECT_EQ(ToCommaText({q("A"), q(""), q("B")}), q("A,,B"));
}

// Text typed or pasted by hand, not only what the tool wrote.
TEST(CommaText, ReadingLooseText) {
  struct Case {
    const char* text;
    QStringList items;
  };
  const Case cases[] = {
      {"  A , B,C  ", {q("A"), q("B"), q("C")}},
      {"A B", {q("A"), q("B")}},  // a blank ends an unquoted item
      {"A,", {q("A"), q("")}},
      {"A, ", {q("A")}},
      {"\"unclosed, item", {q("unclosed, item")}},
      {"\"ab\"cd,e", {q("ab"), q("cd"), q("e")}},
      {"", {}},
      {"\r\n", {}},
      {"NAME=\"x\"", {q("NAME=\"x\"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FromCommaText(q(c.text)), c.items);
  }
}

}  // namespace

namespace {

QString clip() {
  return QGuiApplication::clipboard()->text();
}

// Every kind of field the clipboard export tells apart.
void makeKinds(const std::string& folder) {
  systables::CreateTable(folder, {"KINDS",
                                  {{"FLO_NO", 'C', 6, 0},
                                   {"FLO_NA", 'W', 8, 0},
                                   {"QTY", 'N', 10, 2},
                                   {"CNT", 'I', 4, 0},
                                   {"DAY", 'D', 8, 0},
                                   {"OK", 'L', 1, 0},
                                   {"NOTE", 'M', 10, 0}},
                                  {{"KINDS", "FLO_NO", false, 0, 0}}});
  std::vector<systables::Row> rows = {
      {{{"FLO_NO", "000001"},
        {"FLO_NA", "王𠮷"},  // outside Big5
        {"QTY", "12.50"},
        {"CNT", "-7"},
        {"DAY", "20240305"},
        {"OK", "T"},
        {"NOTE", "備註"}}},
      {{{"FLO_NO", "A\tB"}, {"FLO_NA", ""}, {"QTY", ""}, {"CNT", "0"}, {"DAY", ""}, {"OK", "F"}}},
      {{{"FLO_NO", "000003"}, {"FLO_NA", "三"}, {"QTY", "3"}, {"CNT", "3"}, {"DAY", "19991231"}}},
  };
  rows[1].deleted = true;
  systables::AppendRows(folder, "KINDS", rows);
}

TEST(ClipboardWindow, StructureLines) {
  cb4test::TempFolder folder;
  makeKinds(folder.path());
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(folder.file("KINDS.DBF")));
  w->Run(q("A_RETSTRU"));
  EXPECT_EQ(clip().toStdString(), std::string("{\"FLO_NO\",'C',6,0},\r\n"
                                              "{\"FLO_NA\",'W',8,0},\r\n"
                                              "{\"QTY\",'N',10,2},\r\n"
                                              "{\"CNT\",'I',4,0},\r\n"
                                              "{\"DAY\",'D',8,0},\r\n"
                                              "{\"OK\",'L',1,0},\r\n"
                                              "{\"NOTE\",'M',4,0},\r\n"));
  EXPECT_EQ(w.lastLog(), q("資料結構已複製至剪貼板！"));
}

TEST(ClipboardWindow, MarkedRecordsAndTheirEndWithTheWindow) {
  cb4test::TempFolder folder;
  makeKinds(folder.path());
  auto w = std::make_unique<ScopeWindow>();
  (*w)->OpenPath(QString::fromStdString(folder.file("KINDS.DBF")));
  dbscope::ScopeTable& s = (*w)->Scope;
  EXPECT_FALSE((*w)->Actions.value(q("A_TOCLIP"))->isEnabled());
  s.NaturalOrder();
  s.GoToPhysical(1);
  s.MarkBegin();
  s.GoToPhysical(3);
  s.MarkEnd();
  (*w)->Run(q("A_TOCLIP"));
  // Numbers, integers and dates as their text; a text with a TAB as "?";
  // wide text whole; memos empty.
  const QString exported = q("Deleted\tFLO_NO\tFLO_NA\tQTY\tCNT\tDAY\tOK\tNOTE\t\r\n"
                             "\t000001\t王𠮷\t12.50\t-7\t") +
                           q("2024-03-05") +
                           q("\tT\t\t\r\n"
                             "*\t?\t\t\t0\t\tF\t\t\r\n"
                             "\t000003\t三\t3.00\t3\t") +
                           q("1999-12-31") + q("\t\t\t\r\n");
  EXPECT_EQ(clip().toStdString(), exported.toStdString());
  EXPECT_EQ(w->lastLog(), q("已貼至剪貼板。"));
  EXPECT_EQ(s.PhysicalRecNo(), 1);  // back on BEGIN

  // The chosen columns alone, in their order.
  (*w)->Grid2Fields = {q("QTY"), q("FLO_NO")};
  (*w)->Run(q("A_TOCLIP"));
  EXPECT_EQ(clip().toStdString(),
            std::string("Deleted\tQTY\tFLO_NO\t\r\n\t12.50\t000001\t\r\n*\t\t?\t\r\n"
                        "\t3.00\t000003\t\r\n"));

  // Closing the window takes its export off the clipboard ...
  w.reset();
  EXPECT_EQ(clip(), QString());

  // ... but not what the user copied after it.
  w = std::make_unique<ScopeWindow>();
  (*w)->OpenPath(QString::fromStdString(folder.file("KINDS.DBF")));
  (*w)->Scope.MarkBegin();
  (*w)->Scope.MarkEnd();
  (*w)->Run(q("A_TOCLIP"));
  QGuiApplication::clipboard()->setText(q("copied later"));
  w.reset();
  EXPECT_EQ(clip(), q("copied later"));
}

TEST(ClipboardWindow, ColumnChoicesOfEitherGrid) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  ScopeWindow w;
  w->show();
  QApplication::setActiveWindow(w.w.get());
  w->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  auto enabled = [&](const char* name) {
    w->UpdateActions();
    return w->Actions.value(q(name))->isEnabled();
  };

  // The main grid, showing every field: nothing chosen to copy.
  w->DBGrid2->setFocus();
  EXPECT_FALSE(enabled("A_COPYCHO"));

  // A name the table lacks is told and passed over; the rest are the columns
  // and the stored choice of the table.
  QGuiApplication::clipboard()->setText(q("name, QTY NOPE,\"CODE\""));
  w->Run(q("A_PASTCHO"));
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("NAME"), q("QTY"), q("CODE")}));
  EXPECT_EQ(w->Grid2Fields, w->Grid2Columns());
  EXPECT_EQ(w->Log.Lines()[w->Log.Lines().size() - 2].text, q("欄位不存在：NOPE"));
  EXPECT_EQ(w->Log.Lines()[w->Log.Lines().size() - 2].color, dbscope::ScopeLog::Red);
  EXPECT_EQ(w.lastLog(), q("已將剪貼板資料貼至欄位選取！"));
  EXPECT_EQ(w->Settings.GridFields(q("ITEM_MAST")), w->Grid2Fields);

  ASSERT_TRUE(enabled("A_COPYCHO"));
  QGuiApplication::clipboard()->clear();
  w->Run(q("A_COPYCHO"));
  EXPECT_EQ(clip(), q("NAME,QTY,CODE"));
  EXPECT_EQ(w.lastLog(), q("欄位選取已複製至剪貼板！"));

  // The key grid takes its own choice; the stored one stays the main grid's.
  w->DBGrid1->setFocus();
  EXPECT_FALSE(enabled("A_COPYCHO"));
  QGuiApplication::clipboard()->setText(q("DAY,CODE"));
  w->Run(q("A_PASTCHO"));
  EXPECT_EQ(w->Grid1Fields, QStringList({q("DAY"), q("CODE")}));
  EXPECT_EQ(w->DBGrid1->Columns().size(), 2u);
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("NAME"), q("QTY"), q("CODE")}));
  EXPECT_EQ(w->Settings.GridFields(q("ITEM_MAST")), QStringList({q("NAME"), q("QTY"), q("CODE")}));
  EXPECT_TRUE(enabled("A_COPYCHO"));

  // Neither grid: the copy keeps its state, the paste changes no columns.
  w->Edit1->setFocus();
  EXPECT_TRUE(enabled("A_COPYCHO"));
  QGuiApplication::clipboard()->setText(q("CODE"));
  w->Run(q("A_PASTCHO"));
  EXPECT_EQ(w->Grid1Fields, QStringList({q("DAY"), q("CODE")}));
  EXPECT_EQ(w->Grid2Fields, QStringList({q("NAME"), q("QTY"), q("CODE")}));
}

}  // namespace
