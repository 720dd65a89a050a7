// Index files beside the production index: a new .IDX made from the dialog's
// values and attached, a file attached or put in the place of the ones
// shown, a single attached file rebuilt. Every index open in the window is
// kept true by edits, packs and zaps (full scan of every tag afterwards),
// including the production index while its tags are not shown.
#include <filesystem>

#include "MaintenanceDialogs.h"
#include "ScopeTestSupport.h"
#include "TableMaintenance.h"
#include "TagCheck.h"

using namespace scopetest;
using dbscope::ScopeTable;
using dbscope::TableMaintenance;

namespace {

struct ItemTable {
  cb4test::TempFolder folder;
  std::string file;
  ScopeTable s;
  TableMaintenance m{s};
  ItemTable() {
    makeItems(folder.path());
    file = folder.file("ITEM_MAST.DBF");
    s.Open(QString::fromStdString(file));
  }
  std::string idx(const char* name) { return folder.file(std::string(name) + ".IDX"); }
  QString qidx(const char* name) { return QString::fromStdString(idx(name)); }
  std::string faults(std::vector<std::string> files) {
    s.Close();
    return tagFaults(file, files);
  }
};

TableMaintenance::NewIndex ix(const char* name, const char* expression, const char* filter = "",
                              bool unique = false, bool descending = false) {
  return {q(name), q(expression), q(filter), unique, descending};
}

QStringList ordered(ScopeTable& s, const QString& tag) {
  s.ChooseTag(tag);
  return shownCodes(s);
}

// Changes through the window's table: an append, a key changed, a delete.
void editSome(ScopeTable& s) {
  ds::DataSet& t = s.Table;
  t.Append();
  t.FieldByName(q("CODE")).SetAsString(q("0500"));
  t.FieldByName(q("NAME")).SetAsString(q("A-FIRST"));
  t.Post();
  s.NaturalOrder();
  t.First();
  t.Edit();
  t.FieldByName(q("NAME")).SetAsString(q("ZZ-LAST"));
  t.Post();
  t.Next();
  t.Delete();
}

TEST(IndexFiles, NewIdxIsBuiltAttachedAndOrdersAsAsked) {
  offscreenApp();
  struct Case {
    const char* name;
    TableMaintenance::NewIndex index;
    const char* codes;
  };
  const Case cases[] = {
      {"by name", ix("byname", "NAME"), "1000 2000 3000 4000 5000 6000 7000 8000 9000"},
      {"descending", ix("DOWN", "NAME", "", false, true),
       "9000 8000 7000 6000 5000 4000 3000 2000 1000"},
      {"filter", ix("BIG", "CODE", "QTY > 60"), "6000 7000 8000 9000"},
      // The first record of each key stays (5000 is the first above 50).
      {"unique", ix("HALF", "IIF(QTY > 50, 'H', 'L')", "", true), "5000 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemTable t;
    t.m.CreateIndexFile(c.index);
    const QString tag = c.index.name.toUpper();
    EXPECT_TRUE(std::filesystem::exists(t.idx(tag.toLatin1().constData())));
    EXPECT_TRUE(t.s.TagNames().contains(tag));
    EXPECT_TRUE(t.s.TagNames().contains(q("ITEM_CODE")));  // the production tags stay
    EXPECT_EQ(ordered(t.s, tag).join(QLatin1Char(' ')), q(c.codes));
    editSome(t.s);
    EXPECT_EQ(t.faults({t.idx(tag.toLatin1().constData())}), "");
  }
}

TEST(IndexFiles, RefusedCreationsWriteNothingAndKeepTheTable) {
  offscreenApp();
  struct Case {
    const char* name;
    TableMaintenance::NewIndex index;
    const char* message;
  };
  const Case cases[] = {
      {"a path", ix("../OUT", "CODE"), "IDX檔名不正確"},
      {"a drive", ix("C:OUT", "CODE"), "IDX檔名不正確"},
      {"an extension", ix("OUT.CDX", "CODE"), "IDX檔名不正確"},
      {"no name", ix("  ", "CODE"), "IDX檔名不正確"},
      {"no expression", ix("OUT", " "), "請輸入索引表示式"},
      {"a production tag's name", ix("item_code", "NAME"), "索引名稱重複：ITEM_CODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemTable t;
    const auto before = folderBytes(t.folder.path());
    const auto parent = std::filesystem::path(t.folder.path()).parent_path();
    EXPECT_NE(failure([&] { t.m.CreateIndexFile(c.index); }).find(c.message), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(parent / "OUT.IDX"));
    EXPECT_TRUE(t.s.IsOpen());
    EXPECT_EQ(t.s.TagNames().size(), 4);
    t.s.Close();
    EXPECT_EQ(folderBytes(t.folder.path()), before);
  }
  // An expression the engine cannot read: reported, the table as it was.
  ItemTable t;
  const std::string message = failure([&] { t.m.CreateIndexFile(ix("OUT", "NOSUCH + 1")); });
  EXPECT_NE(message.find("索引檔建立失敗"), std::string::npos) << message;
  ASSERT_TRUE(t.s.IsOpen());
  EXPECT_EQ(t.s.Indexes(), dbscope::ScopeIndexFiles{});
  EXPECT_EQ(shownCodesCount(t.s), 9);
}

TEST(IndexFiles, AttachedFilesFollowPackZapAndAreMadeAgain) {
  offscreenApp();
  ItemTable t;
  t.m.CreateIndexFile(ix("BYNAME", "NAME"));
  t.s.Table.First();
  t.s.Table.Delete();
  t.m.Pack();
  EXPECT_TRUE(t.s.TagNames().contains(q("BYNAME")));
  EXPECT_EQ(shownCodesCount(t.s), 7);
  t.m.ZapRange(2, 3);
  EXPECT_EQ(ordered(t.s, q("BYNAME")).size(), 5);
  // Made again with another key over the attached one.
  t.m.CreateIndexFile(ix("byname", "CODE", "", false, true));
  EXPECT_EQ(t.s.Indexes().attached, QStringList{t.qidx("BYNAME")});
  const QStringList down = ordered(t.s, q("BYNAME"));
  QStringList sorted = down;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  EXPECT_EQ(down, sorted);
  editSome(t.s);
  EXPECT_EQ(t.faults({t.idx("BYNAME")}), "");
}

TEST(IndexFiles, ReplacedFilesHideTheProductionTagsWhichStayTrue) {
  offscreenApp();
  ItemTable t;
  t.m.CreateIndexFile(ix("BYNAME", "NAME"));
  t.s.ReplaceIndexFiles(t.qidx("BYNAME"));
  EXPECT_EQ(t.s.TagNames(), QStringList{q("BYNAME")});
  EXPECT_EQ(t.s.IndexEntries(), QStringList{q("NAME")});
  t.s.ChooseEntry(0);
  EXPECT_EQ(t.s.SelectedTag(), q("BYNAME"));
  t.s.Reopen();  // the choice outlives a reopen
  EXPECT_EQ(t.s.TagNames(), QStringList{q("BYNAME")});
  // Edits reach the production index although its tags are not shown.
  editSome(t.s);
  t.s.Close();
  EXPECT_EQ(tagFaults(t.file, {t.idx("BYNAME")}), "");

  // Another program changes a name without the .IDX: only it goes stale,
  // and rebuilding the single attached file mends it and keeps it shown.
  {
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, t.file.c_str());
    ASSERT_NE(d, nullptr);
    d4go(d, 4);
    f4assign(d4field(d, "NAME"), "0AA");
    ASSERT_EQ(d4write(d, 4), 0);
    d4close(d);
    code4initUndo(cb);
  }
  EXPECT_NE(tagFaults(t.file, {t.idx("BYNAME")}), "");
  EXPECT_EQ(tagFaults(t.file), "");
  t.s.Open(QString::fromStdString(t.file), t.s.Indexes());
  t.m.Reindex();
  EXPECT_EQ(t.s.TagNames(), QStringList{q("BYNAME")});
  EXPECT_EQ(ordered(t.s, q("BYNAME")).first(), q("9000"));
  EXPECT_EQ(t.faults({t.idx("BYNAME")}), "");

  // The production index attached again beside the file, then put back
  // in its place.
  t.s.Open(QString::fromStdString(t.file), {false, {t.qidx("BYNAME")}});
  t.s.AttachIndexFile(QString::fromStdString(t.folder.file("ITEM_MAST.CDX")));
  EXPECT_EQ(t.s.TagNames().size(), 5);
  EXPECT_TRUE(t.s.Indexes().production);
  t.s.ReplaceIndexFiles(QString::fromStdString(t.folder.file("item_mast.cdx")));
  EXPECT_EQ(t.s.Indexes(), dbscope::ScopeIndexFiles{});
  EXPECT_EQ(t.s.TagNames().size(), 4);
}

TEST(IndexFiles, AttachingAddsTagsAndRefusesWhatCannotBeOpened) {
  offscreenApp();
  ItemTable t;
  t.m.CreateIndexFile(ix("BYNAME", "NAME"));
  t.s.Open(QString::fromStdString(t.file));  // a fresh open: the production index only
  EXPECT_EQ(t.s.TagNames().size(), 4);
  t.s.AttachIndexFile(t.qidx("BYNAME"));
  t.s.AttachIndexFile(t.qidx("byname"));  // twice: once
  t.s.AttachIndexFile(QString::fromStdString(t.folder.file("ITEM_MAST.CDX")));
  EXPECT_EQ(t.s.TagNames().size(), 5);
  EXPECT_EQ(t.s.Indexes().attached.size(), 1);

  // A missing file: reported, the table open as it was.
  EXPECT_NE(failure([&] { t.s.AttachIndexFile(t.qidx("MISSING")); }), "");
  ASSERT_TRUE(t.s.IsOpen());
  EXPECT_EQ(t.s.TagNames().size(), 5);

  // A file whose tag has the name of one shown is refused.
  {
    ItemTable other;
    other.m.CreateIndexFile(ix("BYNAME", "CODE"));
    other.s.Close();
    const std::string copy = t.folder.file("SUB/BYNAME.IDX");
    std::filesystem::create_directory(t.folder.file("SUB"));
    std::filesystem::copy_file(other.idx("BYNAME"), copy);
    const std::string message = failure([&] { t.s.AttachIndexFile(QString::fromStdString(copy)); });
    EXPECT_NE(message.find("索引名稱重複"), std::string::npos) << message;
  }
  ASSERT_TRUE(t.s.IsOpen());
  EXPECT_EQ(t.s.Indexes().attached, QStringList{t.qidx("BYNAME")});
}

TEST(IndexFiles, WindowActions) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));
  w.fill = [](QDialog& d) {
    if (auto* c = qobject_cast<dbscope::TDBSCOPE4*>(&d)) {
      EXPECT_EQ(c->Edit1->text(), q("TEST"));
      c->Edit1->setText(q("BYNAME"));
      c->Edit2->setText(q("NAME"));
      c->CheckBox2->setChecked(true);
      c->Button1Click();
    }
  };
  w->Run(q("A_CREIDX"));
  EXPECT_EQ(w.lastLog(), q("開索引檔完成！"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);
  EXPECT_EQ(w->ComboBox2->currentText(), q("BYNAME"));
  EXPECT_EQ(w->Scope.SelectedTag(), q("BYNAME"));
  w->Scope.Table.First();
  EXPECT_EQ(w.field("CODE"), q("9000"));  // descending by name

  // A creation the engine refuses: told in the dialog, nothing logged.
  w.fill = [](QDialog& d) {
    if (auto* c = qobject_cast<dbscope::TDBSCOPE4*>(&d)) {
      c->Edit2->setText(q("NOSUCH"));
      c->Button1Click();
    }
  };
  const std::size_t lines = w->Log.Lines().size();
  w->Run(q("A_CREIDX"));
  EXPECT_EQ(w->Log.Lines().size(), lines);
  ASSERT_FALSE(w.messages.isEmpty());
  EXPECT_TRUE(w.messages.last().contains(q("索引檔建立失敗"))) << w.messages.last().toStdString();

  const QString idx = QString::fromStdString(folder.file("BYNAME.IDX"));
  w->Services.ChooseFile = [idx](const QString& filter, const QString&) {
    EXPECT_TRUE(filter.contains(q("*.IDX")) && filter.contains(q("*.CDX")));
    return idx;
  };
  w->Run(q("A_CHG_INDEX"));
  QStringList tags;
  for (int i = 0; i < w->ComboBox2->count(); ++i) tags << w->ComboBox2->itemText(i);
  EXPECT_EQ(tags, QStringList{q("BYNAME")});
  w->Run(q("A_REINDEX"));
  EXPECT_EQ(w.lastLog(), q("索引完成！"));
  EXPECT_EQ(w->ComboBox2->count(), 1);

  w->Services.ChooseFile = [](const QString&, const QString&) { return QString(); };
  w->Run(q("A_CHG_INDEX"));  // cancelled: as it was
  EXPECT_EQ(w->ComboBox2->count(), 1);
  w->CloseTable();
  EXPECT_EQ(tagFaults(file, {folder.file("BYNAME.IDX")}), "");
}

}  // namespace
