// Editing under record locks, deletion, memo-free posting, and
// master/detail links.
#include <gtest/gtest.h>

#include "ChildRun.h"
#include "TableTestSupport.h"

using namespace cb4test;
using Strings = std::vector<std::string>;

namespace {

// SES_MAST open through a connection of its own that tries a lock once.
struct OtherUser {
  // Members are destroyed in reverse order, so the table goes while its connection still exists.
  data::TCB4Database db;
  data::TCB4Table table;
  explicit OtherUser(const std::string& folder) {
    db.SetDatabaseName(uniqueName());
    db.SetTablePath(QString::fromStdString(folder));
    // One attempt is essential here: the test runs both users in one thread, so the holder of a
    // lock could not release it while this user waited.
    db.SetLockAttempts(1);
    // The table finds its connection by name, so the connection must be named first.
    table.SetDatabaseName(db.DatabaseName());
    table.SetTableName(QStringLiteral("SES_MAST.dbf"));
    table.Open();
  }
};

class Editing : public TableTest {
 protected:
  // Record 1 is "0001" and record 2 is "0002"; the tests address them by these record numbers.
  Editing() {
    create("SES_MAST", {{{{"SES_NO", "0001"}, {"SES_NA", "first"}}},
                        {{{"SES_NO", "0002"}, {"SES_NA", "second"}}}});
  }
  // The lock is tried from a child process, so the answer shows what a separate program would
  // meet: "0" for a lock granted, "50" for r4locked.
  std::string tryLock(int recno) {
    return runChild({"trylock", folder.path(), "SES_MAST.dbf", std::to_string(recno)});
  }
};

}  // namespace

TEST_F(Editing, EditLocksTheRecordAndPostReleasesIt) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  t->Edit();
  EXPECT_EQ(tryLock(1), "50");  // another process's single attempt
  // Record 2 stays free, which shows that Edit locks the one record and not the whole file.
  EXPECT_EQ(tryLock(2), "0");
  t->FieldByName(QStringLiteral("SES_NA")).SetAsString(QStringLiteral("changed"));
  t->Post();
  EXPECT_EQ(tryLock(1), "0");
  auto again = open("SES_MAST");
  EXPECT_EQ(again->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("changed"));
}

TEST_F(Editing, CancelReleasesTheEditLock) {
  auto t = open("SES_MAST");
  t->Edit();
  // Seeing the lock held first gives the later "0" its meaning: it was Cancel that released it.
  EXPECT_EQ(tryLock(1), "50");
  t->Cancel();
  EXPECT_EQ(tryLock(1), "0");
}

TEST_F(Editing, EditStartsFromAValueWrittenMeanwhileByAnotherProcess) {
  auto t = open("SES_MAST");
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("first"));
  // The child must write before Edit, because the record lock would hold it off afterwards. Edit
  // then reads the record again: the buffer goes from "first" to "theirs". Without that reading,
  // Post would store the old "first" along with the new SES_NO and undo the other process's
  // change.
  EXPECT_EQ(runChild({"write", folder.path(), "SES_MAST.dbf", "SES_NA", "theirs"}), "done");
  t->Edit();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("theirs"));
  t->FieldByName(QStringLiteral("SES_NO")).SetAsString(QStringLiteral("0009"));
  t->Post();
  auto again = open("SES_MAST");
  EXPECT_EQ(again->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("theirs"));
  EXPECT_EQ(again->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0009"));
}

TEST_F(Editing, ARefusedLockIsAnEngineErrorAndTheRowStaysInBrowse) {
  auto mine = open("SES_MAST");
  // The second user has its own connection and engine handle, so its locks compete with those of
  // the first within one process.
  OtherUser other(folder.path());
  data::TCB4Table& theirs = other.table;
  mine->Edit();
  EXPECT_EQ(errorOf([&] { theirs.Edit(); }), "CodeBase Error: Locked by another user (50)");
  // A failed Edit must not leave the table half in edit state; the same call succeeds once the
  // lock is gone.
  EXPECT_EQ(theirs.State(), ds::DataSetState::Browse);
  mine->Post();
  theirs.Edit();
  EXPECT_EQ(theirs.State(), ds::DataSetState::Edit);
  theirs.Cancel();
}

// A delete that cannot be written leaves nothing pending in the engine:
// the mark is not written later by a move or the close behind the user's
// back, and the close does not fail on it.
TEST_F(Editing, ARefusedDeleteLeavesTheRecordAsStored) {
  auto mine = open("SES_MAST");
  OtherUser other(folder.path());
  data::TCB4Table& theirs = other.table;
  mine->Edit();
  EXPECT_EQ(errorOf([&] { theirs.Delete(); }), "CodeBase Error: Locked by another user (50)");
  // The lock is lifted before the move and the close. If a deletion mark were still pending, it
  // could now be written, and the check of record 1 would find it.
  mine->Cancel();
  theirs.Next();
  EXPECT_EQ(errorOf([&] { theirs.Close(); }), "");
  // Deleted records are shown here so that record 1 can be reached whether it carries the mark or
  // not.
  auto all = open("SES_MAST", {}, data::toUseProductionIndex | data::toShowDeletedRecords);
  all->SetRecNo(1);
  EXPECT_EQ(d4deleted(all->Handle()), 0);

  // A read-only table refuses the delete before anything changes.
  auto readOnly = open("SES_MAST");
  readOnly->Close();
  readOnly->SetReadOnly(true);
  readOnly->Open();
  EXPECT_EQ(errorOf([&] { readOnly->Delete(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(errorOf([&] { readOnly->Close(); }), "");
  // Refresh comes before the check so that the mark is not judged from what this table read
  // earlier.
  all->Refresh();
  EXPECT_EQ(d4deleted(all->Handle()), 0);
}

TEST_F(Editing, LockOnPostTakesNoLockWhenEditingStarts) {
  auto t = open("SES_MAST", {},
                data::toUseProductionIndex | data::toRecognizeTagExpressions | data::toLockOnPost);
  t->Edit();
  // With toLockOnPost the record stays free to others while it is being edited.
  EXPECT_EQ(tryLock(1), "0");
  t->FieldByName(QStringLiteral("SES_NA")).SetAsString(QStringLiteral("late"));
  t->Post();
  EXPECT_EQ(open("SES_MAST")->FieldByName(QStringLiteral("SES_NA")).AsString(),
            QStringLiteral("late"));
}

TEST_F(Editing, AppendInsertAndDelete) {
  // The tag orders the rows by SES_NO, so row order and record numbers differ from here on.
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  t->Append();
  t->FieldByName(QStringLiteral("SES_NO")).SetAsString(QStringLiteral("0000"));
  t->FieldByName(QStringLiteral("SES_NA")).SetAsString(QStringLiteral("zero"));
  t->Post();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("zero"));
  // After Post the table stands on the new row. It is record 3 because it was added at the end of
  // the file, although "0000" comes first in the tag's order.
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(column(*t, QStringLiteral("SES_NO")), (Strings{"0000", "0001", "0002"}));
  t->Last();
  // Insert adds to the file as Append does, which makes four records, and the tag decides where
  // "0005" is shown.
  t->Insert();
  t->FieldByName(QStringLiteral("SES_NO")).SetAsString(QStringLiteral("0005"));
  t->Post();
  EXPECT_EQ(t->RecordCount(), 4);
  ASSERT_TRUE(t->Locate(QStringLiteral("SES_NO"), QStringLiteral("0001"), {}));
  t->Delete();
  // After a delete the table stands on the next row in tag order, here "0002".
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
  EXPECT_EQ(column(*t, QStringLiteral("SES_NO")), (Strings{"0000", "0002", "0005"}));
  EXPECT_EQ(t->RecordCount(), 4);  // still in the file, marked deleted
  auto all = open("SES_MAST", {}, data::toUseProductionIndex | data::toShowDeletedRecords);
  all->SetRecNo(1);
  EXPECT_EQ(d4deleted(all->Handle()), 1);
  // Cancelling an append leaves nothing behind.
  t->Append();
  t->FieldByName(QStringLiteral("SES_NO")).SetAsString(QStringLiteral("0099"));
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 4);
}

namespace {

class MasterDetail : public TableTest {
 protected:
  MasterDetail() {
    // The detail rows of the two masters are mixed in the file. Key "000123" must pick records 1
    // and 3, "a" and "b", and the last detail row has no FLO_NO at all.
    create("FLO_MAST", {{{{"FLO_NO", "000123"}}}, {{{"FLO_NO", "000200"}}}});
    create("MEB_MAST", {{{{"FLO_NO", "000123"}, {"SEQ_NO", "01"}, {"MEB_NA", "a"}}},
                        {{{"FLO_NO", "000200"}, {"SEQ_NO", "01"}, {"MEB_NA", "c"}}},
                        {{{"FLO_NO", "000123"}, {"SEQ_NO", "02"}, {"MEB_NA", "b"}}},
                        {{{"SEQ_NO", "01"}, {"MEB_NA", "orphan"}}}});
    master = open("FLO_MAST", QStringLiteral("FLO_MAST"));
    source.SetDataSet(master.get());
    detail = table("MEB_MAST", QStringLiteral("MEB_MAST"));
    // The tag is chosen before the master fields, because these are matched against the key fields
    // of the tag.
    detail->SetMasterFields(QStringLiteral("FLO_NO"));
    detail->SetMasterSource(&source);
    detail->Open();
  }
  ~MasterDetail() override {
    // The detail goes first, since it is linked to the source, and then the source lets go of the
    // master. The members are destroyed in reverse order after that, so the master goes last.
    detail.reset();
    source.SetDataSet(nullptr);
  }
  std::unique_ptr<data::TCB4Table> master;
  ds::DataSource source;
  std::unique_ptr<data::TCB4Table> detail;
};

}  // namespace

TEST_F(MasterDetail, DetailFollowsTheMasterRow) {
  EXPECT_EQ(column(*detail, QStringLiteral("MEB_NA")), (Strings{"a", "b"}));
  // Moving the master is enough: the detail's range changes from "000123" to "000200" with no call
  // on the detail.
  master->Next();
  EXPECT_EQ(column(*detail, QStringLiteral("MEB_NA")), (Strings{"c"}));
  master->First();
  EXPECT_EQ(column(*detail, QStringLiteral("MEB_NA")), (Strings{"a", "b"}));
  EXPECT_EQ(detail->GetDataSource(), &source);
}

TEST_F(MasterDetail, NewDetailRowCarriesTheMasterKey) {
  std::string seenInEvent;
  // The master key is filled in before the event runs, so a handler can rely on it.
  detail->OnNewRecord = [&](ds::DataSet& d) {
    seenInEvent = d.FieldByName(QStringLiteral("FLO_NO")).AsString().toStdString();
  };
  detail->Append();
  EXPECT_EQ(seenInEvent, "000123");
  detail->FieldByName(QStringLiteral("SEQ_NO")).SetAsString(QStringLiteral("03"));
  detail->Post();
  // The new row shows up in the range because it carries FLO_NO "000123", which the test never set
  // itself.
  EXPECT_EQ(column(*detail, QStringLiteral("SEQ_NO")), (Strings{"01", "02", "03"}));
}

TEST_F(MasterDetail, AMasterWithAnEmptyKeyShowsTheDetailsWithABlankKey) {
  // The appended master row has a blank FLO_NO. The detail treats this as a key like others and
  // shows the one row that matches, not the whole table.
  master->Append();
  EXPECT_EQ(column(*detail, QStringLiteral("MEB_NA")), (Strings{"orphan"}));
  master->Cancel();
}

TEST_F(MasterDetail, CircularLinksAndShortTagsAreRefused) {
  // Linking the master to this source would close the loop master, detail, master. Linking the
  // detail to it would make the table its own master. Both are refused when the link is set.
  ds::DataSource detailSource(detail.get());
  EXPECT_EQ(errorOf([&] { master->SetMasterSource(&detailSource); }),
            "Circular datalinks are not allowed");
  EXPECT_EQ(errorOf([&] { detail->SetMasterSource(&detailSource); }),
            "Circular datalinks are not allowed");
  // Three master fields for a tag of two key fields.
  EXPECT_EQ(errorOf([&] { detail->SetMasterFields(QStringLiteral("FLO_NO;TEL_NO1;FAX_NO")); }),
            "Field index out of range");
}

TEST_F(TableTest, CounterRowsAreFoundRaisedAndAppended) {
  // The data module's counter: locate the row of a name and day, raise it
  // under the lock, or append it.
  create("AUT_MAST");
  auto t = open("AUT_MAST", QStringLiteral("AUT_MAST"));
  auto next = [&](const QString& name, const QString& day) {
    int n = 1;
    // A null day matches a blank AUT_DAY, so the second call for "FLO" finds the row that the
    // first one appended.
    if (t->Locate(QStringLiteral("AUT_NO;AUT_DAY"), QVariantList{name, day}, {})) {
      // Edit comes before the number is read: it locks the record and reads it again, so the
      // raised value builds on the current one. A number read earlier could already have been used
      // by another process.
      t->Edit();
      n = t->FieldByName(QStringLiteral("SEQ_NO")).AsInteger() + 1;
    } else {
      t->Append();
      t->FieldByName(QStringLiteral("AUT_NO")).SetAsString(name);
      t->FieldByName(QStringLiteral("AUT_DAY")).SetAsString(day);
    }
    t->FieldByName(QStringLiteral("SEQ_NO")).SetAsInteger(n);
    t->Post();
    return n;
  };
  EXPECT_EQ(next(QStringLiteral("FLO"), QString()), 1);
  EXPECT_EQ(next(QStringLiteral("FLO"), QString()), 2);
  EXPECT_EQ(next(QStringLiteral("REG"), QStringLiteral("20240105")), 1);
  EXPECT_EQ(next(QStringLiteral("REG"), QStringLiteral("20240106")), 1);
  EXPECT_EQ(next(QStringLiteral("REG"), QStringLiteral("20240105")), 2);
  EXPECT_EQ(next(QStringLiteral("FLO"), QString()), 3);
  // Six calls made three rows, one for each pair of name and day: FLO with a blank day, and REG
  // with two days.
  EXPECT_EQ(t->RecordCount(), 3);
  t->First();
  // The first row in tag order is REG with the later day, ahead of the earlier day and of FLO, so
  // this tag runs downwards. SEQ_NO is stored right-aligned in five places.
  EXPECT_EQ(rawField(*t, "AUT_NO") + rawField(*t, "AUT_DAY") + rawField(*t, "SEQ_NO"),
            "REG20240106    1");
}
