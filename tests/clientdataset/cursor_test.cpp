// The rows a client dataset's cursor shows after each kind of change:
// appends, inserts in between, deletes of new and of fetched rows, the log
// merged and cancelled, and detail rows under masters in turn. The shown
// rows are kept between changes, so each change must bring them along.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "clientdataset/ClientDataSet.h"

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

class Cursor : public ::testing::Test {
 protected:
  Cursor() {
    for (cds::ClientDataSet* d : {&master, &detail})
      d->GetFieldDefs().Add(q("NO"), ds::FieldType::String, 4);
    detail.SetMasterDataSet(&master);
    master.CreateDataSet();
    detail.CreateDataSet();
  }
  ~Cursor() override {
    detail.Close();
    master.Close();
  }

  static void add(cds::ClientDataSet& d, const char* no, bool insert = false) {
    insert ? d.Insert() : d.Append();
    d.FieldByName(q("NO")).SetAsString(q(no));
    d.Post();
  }
  static void go(cds::ClientDataSet& d, const char* no) {
    ASSERT_TRUE(d.Locate(q("NO"), q(no), {}));
  }
  // The rows walked from the first, then the cursor's row and number.
  static QString shown(cds::ClientDataSet& d) {
    const ds::Bookmark at = d.GetBookmark();
    QStringList rows;
    for (d.First(); !d.Eof(); d.Next()) rows << d.FieldByName(q("NO")).AsString();
    if (!at.empty() && d.BookmarkValid(at)) d.GotoBookmark(at);
    return rows.join(u',') + QStringLiteral(" @%1 #%2 n%3")
                                 .arg(d.IsEmpty() ? QString() : d.FieldByName(q("NO")).AsString())
                                 .arg(d.RecNo())
                                 .arg(d.RecordCount());
  }

  cds::ClientDataSet master, detail;
};

TEST_F(Cursor, EveryChangeShowsInTheRowsWalkedCountedAndNumbered) {
  struct Step {
    const char* what;
    std::function<void(cds::ClientDataSet&)> change;
    const char* after;
  };
  ds::Bookmark bookmarkOfB, bookmarkOfG;
  const Step steps[] = {
      {"five appended",
       [](auto& d) {
         for (const char* no : {"A", "B", "C", "D", "E"}) add(d, no);
       },
       "A,B,C,D,E @E #5 n5"},
      {"one put before C",
       [](auto& d) {
         go(d, "C");
         add(d, "X", true);
       },
       "A,B,X,C,D,E @X #3 n6"},
      {"one appended after it", [](auto& d) { add(d, "F"); }, "A,B,X,C,D,E,F @F #7 n7"},
      {"the new one in between deleted",
       [](auto& d) {
         go(d, "X");
         d.Delete();
       },
       "A,B,C,D,E,F @C #3 n6"},
      {"the log merged, a kept row deleted",
       [&](auto& d) {
         d.MergeChangeLog();
         go(d, "B");
         bookmarkOfB = d.GetBookmark();
         d.Delete();
       },
       "A,C,D,E,F @C #2 n5"},
      {"the log cancelled", [](auto& d) { d.CancelUpdates(); }, "A,B,C,D,E,F @A #1 n6"},
      {"appended after the cancel",
       [&](auto& d) {
         add(d, "G");
         bookmarkOfG = d.GetBookmark();
       },
       "A,B,C,D,E,F,G @G #7 n7"},
      {"the new last one deleted", [](auto& d) { d.Delete(); }, "A,B,C,D,E,F @F #6 n6"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change(master);
    EXPECT_EQ(shown(master), q(s.after));
  }
  EXPECT_TRUE(master.BookmarkValid(bookmarkOfB));  // back with the cancel
  EXPECT_FALSE(master.BookmarkValid(bookmarkOfG));
  master.GotoBookmark(bookmarkOfB);
  EXPECT_EQ(master.RecNo(), 2);
}

TEST_F(Cursor, DetailRowsFollowTheirMasterRow) {
  add(master, "M1");
  add(detail, "a");
  add(detail, "b");
  add(master, "M2");
  EXPECT_EQ(shown(detail), q(" @ #-1 n0"));
  add(detail, "c");
  go(master, "M1");
  EXPECT_EQ(shown(detail), q("a,b @a #1 n2"));
  add(detail, "d");
  go(master, "M2");
  EXPECT_EQ(shown(detail), q("c @c #1 n1"));
  go(master, "M1");
  EXPECT_EQ(shown(detail), q("a,b,d @a #1 n3"));
  master.Delete();  // its details go with it
  EXPECT_EQ(shown(master), q("M2 @M2 #1 n1"));
  EXPECT_EQ(shown(detail), q("c @c #1 n1"));
}

}  // namespace
