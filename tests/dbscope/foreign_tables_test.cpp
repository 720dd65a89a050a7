// Tables written by another xBase engine open in the tool as they are:
// every tag listed, both orders walked, the memo shown, deleted records
// marked, and nothing written to the files by looking.
#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

// The key count the other engine's index holds ("count<TAB>N", its last line).
int keysInDump(const QString& name) {
  std::ifstream in(std::string(TEMPLE_FOREIGN_FIXTURES_DIR) + "/dumps/" + name.toStdString() +
                   ".txt");
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last.rfind("count\t", 0) == 0 ? std::stoi(last.substr(6)) : -1;
}

TEST(ForeignTables, OpenBrowseAndWalkEveryTag) {
  offscreenApp();
  cb4test::TempFolder copy;
  for (const auto& e : std::filesystem::directory_iterator(TEMPLE_FOREIGN_FIXTURES_DIR))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), copy.file(e.path().filename()));
  const auto before = folderBytes(copy.path());

  struct Case {
    const char* file;
    QStringList tags;
  };
  const Case cases[] = {
      {"AUT_MAST.DBF", {q("AUT_MAST")}},
      {"MEB_MAST.DBF", {q("MEB_MAST"), q("MEB_ANCF"), q("MEB_FMEB")}},
      {"ROD_MAST.DBF", {q("ROD_MAST"), q("ROD_CROD"), q("ROD_SECR"), q("ROD_MAS1")}},
      {"MISC.DBF", {q("NAME"), q("AMT"), q("BORN"), q("NAMEDESC")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopeWindow w;
    w->resize(1000, 700);
    w->show();
    w->OpenPath(QString::fromStdString(copy.file(c.file)));
    ASSERT_TRUE(w->Scope.IsOpen()) << w.lastLog().toStdString();
    EXPECT_EQ(w->Scope.TagNames(), c.tags);
    dbscope::ScopeTable& s = w->Scope;
    const int all = s.Table.RecordCount();
    int deleted = 0;
    for (int r = 1; r <= all; ++r) deleted += s.MarkedDeleted(r) ? 1 : 0;
    EXPECT_GT(deleted, 0);
    // Natural order shows every record; each tag as many as the other
    // engine's index holds.
    EXPECT_EQ(shownCodesCount(s), all);
    for (const QString& tag : c.tags) {
      SCOPED_TRACE(tag.toStdString());
      w->ComboBox2Change(tag);
      EXPECT_EQ(shownCodesCount(s), keysInDump(w->Scope.BaseName() + q(".") + tag));
    }
    settle();
    w->DBGrid2->viewport()->grab();
    if (std::string(c.file) == "MISC.DBF") {
      w->SelectField(q("NOTE"));
      for (s.Table.First();
           !s.Table.Eof() && s.Table.FieldByName(q("NOTE")).AsString().size() < 1000;)
        s.Table.Next();
      ASSERT_FALSE(s.Table.Eof());
      settle();
      EXPECT_GT(w->DBMemo1->toPlainText().size(), 1000);
    }
  }
  EXPECT_EQ(folderBytes(copy.path()), before);
}

}  // namespace
