// Table and field descriptions: a table's descriptions exported to its own
// file and imported into DBSCOPE.INI without disturbing what else the file
// holds, the columns titled by them, and the export headings they give.
#include <QFile>

#include "ClientSiteSupport.h"
#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

std::string big5(const char* utf8) {
  return xb::codepage::fromUtf8(std::string(utf8), xb::CodePageId::Cp950);
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// DBSCOPE.INI shared with other tables; ITEM_MAST has no key for CODE.
const char* const kIni =
    "; 勿刪除本檔\r\n"
    "[OTHER]\r\n"
    "DESCRIPTION=別的表\r\n"
    "\r\n"
    "[ITEM_MAST]\r\n"
    "DESCRIPTION=品項檔\r\n"
    "NAME=品名,商品的名稱\r\n"
    "QTY=數量\r\n";

struct DescriptionFiles : ::testing::Test {
  cb4test::TempFolder folder;
  ScopeWindow w;
  void SetUp() override {
    makeItems(folder.path());
    std::ofstream(folder.file("DBSCOPE.INI"), std::ios::binary) << big5(kIni);
    open();
  }
  void open() {
    w->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
    ASSERT_TRUE(w->Scope.IsOpen());
  }
  QStringList titles(grid::DataGrid* grid) {
    QStringList out;
    for (int i = 0; i < grid->Model().columnCount(); ++i)
      out << grid->Model().headerData(i, Qt::Horizontal).toString();
    return out;
  }
};

TEST_F(DescriptionFiles, ExportThenImportKeepsTheValuesAndTheRestOfTheFile) {
  w->Run(q("A_INI_OUT"));
  const std::string exported = folder.file("ITEM_MAST.ini");
  EXPECT_EQ(bytesOf(exported), big5("[ITEM_MAST]\r\n"
                                    "DESCRIPTION=品項檔\r\n"
                                    "CODE=\r\n"
                                    "NAME=品名,商品的名稱\r\n"
                                    "QTY=數量\r\n"
                                    "DAY=\r\n"
                                    "MOD_TIME=\r\n"
                                    "HAD_TRA=\r\n"));
  EXPECT_EQ(w.lastLog(), q("資料描述ini檔匯出完成。") + QString::fromStdString(exported));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);

  // Imported as it was: the same values, now one key per field.
  w->Run(q("A_INI_INP"));
  EXPECT_EQ(w.lastLog(), q("資料描述ini檔匯入完成。") + QString::fromStdString(exported));
  EXPECT_EQ(bytesOf(folder.file("DBSCOPE.INI")),
            big5("; 勿刪除本檔\r\n[OTHER]\r\nDESCRIPTION=別的表\r\n\r\n[ITEM_MAST]\r\n"
                 "DESCRIPTION=品項檔\r\nNAME=品名,商品的名稱\r\nQTY=數量\r\nCODE=\r\nDAY=\r\n"
                 "MOD_TIME=\r\nHAD_TRA=\r\n"));

  // Edited by hand and imported: a cleared text goes, a new one comes.
  std::ofstream(exported, std::ios::binary)
      << big5("[item_mast]\r\nDESCRIPTION=新品項\r\nCODE=代號\r\nNAME=\r\nQTY=數量,含小數\r\n");
  w->show();
  w->SelectField(q("QTY"));
  EXPECT_EQ(w->edtTEXT->text(), q("數量"));
  w->Run(q("A_INI_INP"));
  EXPECT_EQ(w->edtDESCRIPT->text(), q("新品項"));
  EXPECT_EQ(w->edtTEXT->text(), q("數量,含小數"));  // the selected field's note
  EXPECT_EQ(w->Descriptions.NoteOf(q("NAME")), QString());
  EXPECT_EQ(w->Descriptions.TitleOf(q("QTY")), q("數量"));
  EXPECT_EQ(w->Descriptions.NoteOf(q("QTY")), q("數量,含小數"));
  EXPECT_EQ(w->Descriptions.TitleOf(q("CODE")), q("代號"));

  // What another window reads when it opens the table.
  ScopeWindow other;
  other->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  EXPECT_EQ(other->edtDESCRIPT->text(), q("新品項"));
  EXPECT_EQ(other->Descriptions.lines,
            QStringList({q("DESCRIPTION=新品項"), q("CODE=代號"), q("NAME="), q("QTY=數量,含小數"),
                         q("DAY="), q("MOD_TIME="), q("HAD_TRA=")}));
  EXPECT_EQ(bytesOf(folder.file("DBSCOPE.INI")).substr(0, big5(kIni).find("[ITEM_MAST]")),
            big5(kIni).substr(0, big5(kIni).find("[ITEM_MAST]")));
}

TEST_F(DescriptionFiles, ImportWithoutTheTableFileOrWithoutDbscopeIni) {
  // No table file: a red line, nothing written.
  const auto before = folderBytes(folder.path());
  w->Run(q("A_INI_INP"));
  EXPECT_EQ(w.lastLog(),
            QString::fromStdString(folder.file("ITEM_MAST.ini")) + q("，檔案不存在。"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
  EXPECT_EQ(folderBytes(folder.path()), before);

  // No DBSCOPE.INI: made with the table's section; a lower-case table file
  // is found.
  std::filesystem::remove(folder.file("DBSCOPE.INI"));
  std::ofstream(folder.file("item_mast.INI"), std::ios::binary)
      << big5("[ITEM_MAST]\nDESCRIPTION=品項\nNAME=品名\n");
  w->Run(q("A_INI_INP"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);
  EXPECT_EQ(bytesOf(folder.file("DBSCOPE.INI")),
            big5("[ITEM_MAST]\r\nDESCRIPTION=品項\r\nCODE=\r\nNAME=品名\r\nQTY=\r\nDAY=\r\n"
                 "MOD_TIME=\r\nHAD_TRA=\r\n"));
  EXPECT_EQ(w->edtDESCRIPT->text(), q("品項"));
}

TEST_F(DescriptionFiles, ColumnTitlesAndExportHeadings) {
  const QStringList names = {q("CODE"), q("NAME"), q("QTY"), q("DAY"), q("MOD_TIME"), q("HAD_TRA")};
  ASSERT_EQ(titles(w->DBGrid2), names);
  w->Run(q("A_CTITLE"));
  EXPECT_TRUE(w->Actions.value(q("A_CTITLE"))->isChecked());
  // The title before the comma; a description without one is the title;
  // a field without one keeps its name.
  EXPECT_EQ(titles(w->DBGrid2),
            QStringList({q("CODE"), q("品名"), q("數量"), q("DAY"), q("MOD_TIME"), q("HAD_TRA")}));

  // The text export heads every field by its title; chosen columns by names.
  w->Scope.NaturalOrder();
  w->Scope.GoToPhysical(1);
  w->Scope.MarkBegin();
  w->Scope.MarkEnd();
  w->Run(q("A_TEXTOUT"));
  const std::string txt = folder.file("ITEM_MAST.txt");
  EXPECT_EQ(bytesOf(txt).substr(0, bytesOf(txt).find("\r\n")),
            big5("Deleted\tCODE\t品名\t數量\tDAY\tMOD_TIME\tHAD_TRA\t"));
  w->Grid2Fields = {q("NAME"), q("QTY")};
  w->Run(q("A_TEXTOUT"));
  EXPECT_EQ(bytesOf(txt).substr(0, bytesOf(txt).find("\r\n")), "Deleted\tNAME\tQTY\t");
  w->Grid2Fields.clear();

  // Again (the menu's own toggle and F2 alike): the names come back.
  w->Actions.value(q("A_CTITLE"))->trigger();
  EXPECT_FALSE(w->Actions.value(q("A_CTITLE"))->isChecked());
  EXPECT_EQ(titles(w->DBGrid2), names);
  w->Run(q("A_CTITLE"));
  EXPECT_TRUE(w->Actions.value(q("A_CTITLE"))->isChecked());

  // A table without descriptions: the check turns, the titles stay.
  std::filesystem::remove(folder.file("DBSCOPE.INI"));
  w->Run(q("A_CLOSE"));
  open();
  w->Run(q("A_CTITLE"));
  EXPECT_FALSE(w->Actions.value(q("A_CTITLE"))->isChecked());
  w->Run(q("A_CTITLE"));
  EXPECT_TRUE(w->Actions.value(q("A_CTITLE"))->isChecked());
  EXPECT_EQ(titles(w->DBGrid2), names);
}

// A client keeps its descriptions beside the program, not in the server's
// data folder.
TEST(ClientDescriptions, ExportAndImportBesideTheProgram) {
  cb4test::TempFolder program, data;
  makeItems(data.path());
  const QString programDir = QString::fromStdString(program.path());
  makeClientFolder(programDir, q("SRV1"), QString::fromStdString(data.path()), q("pw 1"));
  std::ofstream(program.file("DBSCOPE.INI"), std::ios::binary) << big5(kIni);
  const auto dataBefore = folderBytes(data.path());
  ScopeWindow w(program.path());
  dbscope::ScopeClientMode mode(programDir);
  mode.connector = [](CODE4*, const char*, const char*, const char*, const char*, const char*) {
    return 0;
  };
  w->Scope.SetClientMode(mode);
  w->Edit1->setText(q("ITEM_MAST.DBF"));
  w->Button1Click();
  ASSERT_TRUE(w->Scope.IsOpen()) << w.lastLog().toStdString();

  w->Run(q("A_INI_OUT"));
  EXPECT_EQ(w.lastLog(),
            q("資料描述ini檔匯出完成。") + QString::fromStdString(program.file("ITEM_MAST.ini")));
  std::ofstream(program.file("ITEM_MAST.ini"), std::ios::binary)
      << big5("[ITEM_MAST]\r\nDESCRIPTION=客戶端\r\n");
  w->Run(q("A_INI_INP"));
  EXPECT_EQ(w->edtDESCRIPT->text(), q("客戶端"));
  EXPECT_NE(bytesOf(program.file("DBSCOPE.INI")).find(big5("DESCRIPTION=客戶端")),
            std::string::npos);
  EXPECT_EQ(folderBytes(data.path()), dataBefore);
}

}  // namespace
