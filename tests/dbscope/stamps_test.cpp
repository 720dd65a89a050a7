// The change stamps: MOD_TIME and HAD_TRA written on insert, edit, delete
// and undelete only while their box is ticked, read back from the file;
// a delete stamps the deleted record, never the one current afterwards.
#include "ChangeStamps.h"
#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

class Stamps : public testing::Test {
 protected:
  Stamps() {
    offscreenApp();
    makeItems(folder.path());
  }
  void open(bool showDeleted) {
    s.ShowDeleted = showDeleted;
    s.Open(QString::fromStdString(file()));
    stamps.TableOpened();
  }
  std::string file() const { return folder.file("ITEM_MAST.DBF"); }
  cb4test::TempFolder folder;
  dbscope::ScopeTable s{fixedNow};
  dbscope::ChangeStamps stamps{s};
};

const char* kStamp = "2024030514:05:09";

TEST_F(Stamps, BoxesExcludeEachOtherAndFollowTheFields) {
  open(true);
  EXPECT_TRUE(stamps.HasHadTra());
  EXPECT_TRUE(stamps.HasModTime());
  stamps.SetHadTraOn(true);
  stamps.SetModTimeOn(true);
  EXPECT_FALSE(stamps.HadTraOn());
  stamps.SetHadTraOn(true);
  EXPECT_FALSE(stamps.ModTimeOn());
  EXPECT_EQ(stamps.StampText(), q(kStamp));

  cb4test::TempFolder bare;
  systables::CreateTable(bare.path(), {"BARE", {{"A", 'C', 2, 0}}, {}});
  systables::AppendRows(bare.path(), "BARE", {{{{"A", "x"}}}});
  dbscope::ScopeTable b(fixedNow);
  dbscope::ChangeStamps none(b);
  b.Open(QString::fromStdString(bare.file("BARE.DBF")));
  none.TableOpened();
  none.SetModTimeOn(true);
  EXPECT_FALSE(none.HasModTime());
  b.Table.Edit();
  b.Table.FieldByName(q("A")).SetAsString(q("y"));
  b.Table.Post();  // nothing but the edited value changes
  EXPECT_EQ(storedField(bare.file("BARE.DBF"), 1, "A"), "y");
}

// Each change with each box: what the file holds afterwards.
TEST_F(Stamps, EachChangeStampsOnlyWhileItsBoxIsTicked) {
  enum class Box { None, ModTime, HadTra };
  enum class Change { Insert, Edit, Delete, Undelete };
  struct Case {
    Change change;
    Box box;
    const char* modTime;
    const char* hadTra;
  };
  const Case cases[] = {
      {Change::Insert, Box::None, "", ""},           {Change::Insert, Box::ModTime, kStamp, ""},
      {Change::Insert, Box::HadTra, "", ""},         {Change::Edit, Box::None, "", "X"},
      {Change::Edit, Box::ModTime, kStamp, "X"},     {Change::Edit, Box::HadTra, "", ""},
      {Change::Delete, Box::None, "", "X"},          {Change::Delete, Box::ModTime, kStamp, "X"},
      {Change::Delete, Box::HadTra, "", ""},         {Change::Undelete, Box::None, "", "X"},
      {Change::Undelete, Box::ModTime, kStamp, "X"}, {Change::Undelete, Box::HadTra, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.change) * 10 + static_cast<int>(c.box));
    s.Close();
    makeItems(folder.path());
    open(true);
    stamps.SetModTimeOn(c.box == Box::ModTime);
    stamps.SetHadTraOn(c.box == Box::HadTra);
    long recNo = 0;
    switch (c.change) {
      case Change::Insert:
        s.Table.Append();
        s.Table.FieldByName(q("CODE")).SetAsString(q("0100"));
        s.Table.Post();
        recNo = 10;
        break;
      case Change::Edit:
        s.GoToPhysical(4);
        s.Table.Edit();
        s.Table.FieldByName(q("NAME")).SetAsString(q("CHANGED"));
        s.Table.Post();
        recNo = 4;
        EXPECT_EQ(storedField(file(), 4, "NAME"), "CHANGED");
        break;
      case Change::Delete:
        s.GoToPhysical(4);
        s.Table.Delete();
        recNo = 4;
        EXPECT_TRUE(storedDeleted(file(), 4));
        break;
      case Change::Undelete:
        s.GoToPhysical(3);
        stamps.Undelete();
        recNo = 3;
        EXPECT_FALSE(storedDeleted(file(), 3));
        break;
    }
    EXPECT_EQ(storedField(file(), recNo, "MOD_TIME"), c.modTime);
    EXPECT_EQ(storedField(file(), recNo, "HAD_TRA"), c.hadTra);
    // The neighbours are untouched.
    EXPECT_EQ(storedField(file(), 5, "MOD_TIME"), "");
    EXPECT_EQ(storedField(file(), 5, "HAD_TRA"), "X");
  }
}

// With deleted records hidden, the record current after a delete is the
// next one: the stamp still goes to the record that was deleted.
TEST_F(Stamps, ADeleteStampsTheDeletedRecordNotTheNextOne) {
  for (bool showDeleted : {false, true}) {
    SCOPED_TRACE(showDeleted);
    s.Close();
    makeItems(folder.path());
    open(showDeleted);
    stamps.SetHadTraOn(true);
    s.ChooseTag(q("ITEM_CODE"));
    s.Table.First();
    s.Table.Next();  // 2000, physical 5; the next shown is 3000 (deleted) or 4000
    ASSERT_EQ(s.PhysicalRecNo(), 5);
    s.Table.Delete();
    EXPECT_EQ(storedField(file(), 5, "HAD_TRA"), "");
    EXPECT_TRUE(storedDeleted(file(), 5));
    for (long other : {3L, 8L, 1L}) EXPECT_EQ(storedField(file(), other, "HAD_TRA"), "X");
    // The dataset reads the stamped values, and goes on from where it stood.
    EXPECT_EQ(s.Table.FieldByName(q("CODE")).AsString(), showDeleted ? q("2000") : q("4000"));
  }
}

}  // namespace
