// The client dataset over a registration and its registered persons: edits
// at both levels, the change log, key violations, and applies that fail
// part-way and must leave the tables as they were.
#include <gtest/gtest.h>

#include "RegistrationChain.h"
#include "TableTestSupport.h"
#include "clientdataset/ClientDataSet.h"
#include "clientdataset/ClientDataSetError.h"
#include "clientdataset/DataSetProvider.h"
#include "dataset/DataSource.h"

using namespace cb4test;
using Strings = std::vector<std::string>;

namespace {

// Edits a registration and its persons in memory, applies them through the provider, and compares
// what the tables then hold. The inherited cds and persons carry the edits and their logs; a
// single ApplyUpdates on cds writes both levels. Results are read back through separately opened
// tables, so they show what was stored and not what the client rows say. Failures are made by
// throwing from a provider event or by changing a row behind the client's back, and the same log
// is often applied again afterwards to show that it survived.
QString q(const char* s) {
  return QString::fromUtf8(s);
}

// The first registration is the one loaded and edited; the second stays in the tables as a
// witness, so a write to the wrong row shows up. Both have a person 01, so a stored person is
// identified only by REG_NO and SEQ_NO together.
class Apply : public TableTest, public RegistrationChain {
 protected:
  Apply() {
    create("REG_MAST", {{{{"REG_NO", "11312010001"}, {"REG_FEE", "100"}}},
                        {{{"REG_NO", "11312010002"}, {"REG_FEE", "200"}}}});
    create("RE1_MAST", {{{{"REG_NO", "11312010001"}, {"SEQ_NO", "01"}, {"MEB_NA", "王一"}}},
                        {{{"REG_NO", "11312010001"}, {"SEQ_NO", "02"}, {"MEB_NA", "王二"}}},
                        {{{"REG_NO", "11312010002"}, {"SEQ_NO", "01"}, {"MEB_NA", "李一"}}}});
    cds.KeyFields = q("REG_NO");
    // SEQ_NO is enough here because persons shows the rows of one registration at a time.
    persons.KeyFields = q("SEQ_NO");
    chainRegistrations(open("REG_MAST", q("REG_MAST")), table("RE1_MAST", q("RE1_MAST")));
  }
  ~Apply() override {
    // The detail closes before its master, and both while the base classes that own them still
    // exist.
    persons.Close();
    cds.Close();
  }

  // The stored rows of RE1_MAST, read by a table of its own.
  Strings storedPersons() {
    auto t = open("RE1_MAST", q("RE1_MAST"));
    Strings out;
    // The expected lists depend on the table's order by number: a new 11312010001/03 comes before
    // 11312010002/01, although it was added later.
    for (t->First(); !t->Eof(); t->Next())
      out.push_back((t->FieldByName(q("REG_NO")).AsString() + "/" +
                     t->FieldByName(q("SEQ_NO")).AsString() + "/" +
                     t->FieldByName(q("MEB_NA")).AsString())
                        .toStdString());
    return out;
  }
  Strings storedFees() {
    auto t = open("REG_MAST", q("REG_MAST"));
    Strings out;
    for (t->First(); !t->Eof(); t->Next())
      out.push_back(
          (t->FieldByName(q("REG_NO")).AsString() + "=" + t->FieldByName(q("REG_FEE")).AsString())
              .toStdString());
    return out;
  }
  void editPerson(const char* seq, const char* name) {
    // A failed ASSERT returns from this helper only; the test is marked as failed but its next
    // statements still run.
    ASSERT_TRUE(persons.Locate(q("SEQ_NO"), q(seq), {}));
    persons.Edit();
    persons.FieldByName(q("MEB_NA")).SetAsString(q(name));
    persons.Post();
  }
  // The new row stays current after Post. The registration number is given explicitly, even where
  // the master link could supply it.
  void addPerson(const char* reg, const char* seq, const char* name) {
    persons.Append();
    persons.FieldByName(q("REG_NO")).SetAsString(q(reg));
    persons.FieldByName(q("SEQ_NO")).SetAsString(q(seq));
    persons.FieldByName(q("MEB_NA")).SetAsString(q(name));
    persons.Post();
  }
  // Fee 150, person 01 renamed, 02 deleted, 03 added.
  void changeBothLevels() {
    // This leaves one entry in the log of cds and three in that of persons, an update, a delete
    // and an insert, so a handler that throws on its third call stops the apply part-way.
    cds.Edit();
    cds.FieldByName(q("REG_FEE")).SetAsInteger(150);
    cds.Post();
    editPerson("01", "王大");
    ASSERT_TRUE(persons.Locate(q("SEQ_NO"), q("02"), {}));
    persons.Delete();
    addPerson("11312010001", "03", "王三");
  }

  // The starting contents, which a failed apply has to bring back exactly.
  const Strings personsBefore{"11312010001/01/王一", "11312010001/02/王二", "11312010002/01/李一"};
  const Strings feesBefore{"11312010001=100", "11312010002=200"};
};

}  // namespace

TEST_F(Apply, ThePacketHoldsTheCurrentRegistrationWithItsPersons) {
  // The table has two registrations, but only the current one is fetched, with two of the three
  // stored persons. Fetching leaves no entry in the log.
  EXPECT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName(q("REG_NO")).AsString(), q("11312010001"));
  EXPECT_EQ(persons.RecordCount(), 2);
  EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST_F(Apply, EditsOfBothLevelsReachTheTablesAndEmptyTheLog) {
  changeBothLevels();
  // Each dataset counts its own changes; the master's figure does not include its persons.
  EXPECT_EQ(cds.ChangeCount(), 1);
  EXPECT_EQ(persons.ChangeCount(), 3);
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(storedFees(), (Strings{"11312010001=150", "11312010002=200"}));
  EXPECT_EQ(storedPersons(),
            (Strings{"11312010001/01/王大", "11312010001/03/王三", "11312010002/01/李一"}));
  EXPECT_EQ(cds.ChangeCount() + persons.ChangeCount(), 0);
}

TEST_F(Apply, ANewRegistrationIsStoredBeforeItsPersons) {
  std::vector<std::string> order;
  provider.BeforeUpdateRecord = [&](ds::DataSet& d, const cds::ClientRow&, cds::UpdateKind) {
    // The two tables are told apart by their number of fields, so this holds only as long as
    // REG_MAST and RE1_MAST differ in it.
    order.push_back(d.FieldCount() == master->FieldCount() ? "master" : "detail");
  };
  cds.Append();
  cds.FieldByName(q("REG_NO")).SetAsString(q("11312010003"));
  cds.FieldByName(q("REG_FEE")).SetAsInteger(300);
  addPerson("11312010003", "01", "陳一");  // posts the new registration first
  addPerson("11312010003", "02", "陳二");
  cds.ApplyUpdates(-1);
  EXPECT_EQ(order, (Strings{"master", "detail", "detail"}));
  EXPECT_EQ(storedFees().back(), "11312010003=300");
  EXPECT_EQ(storedPersons().size(), 5u);
}

TEST_F(Apply, PersonEditsReachTheirRegistrationWhereverTheTableStands) {
  editPerson("01", "王大");
  master->Last();  // another registration, whose first person is 01 too
  // The registration has to come from the edited person's own data. If the apply went by the
  // table's position, person 01 would be 李一 of 11312010002, and she would be renamed.
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedPersons(),
            (Strings{"11312010001/01/王大", "11312010001/02/王二", "11312010002/01/李一"}));
}

TEST_F(Apply, ANewPersonLeftWithoutTheRegistrationNumberGetsItsMasters) {
  // REG_NO is not set on this row; it must be stored under 11312010001, the master row it was
  // added under.
  persons.Append();
  persons.FieldByName(q("SEQ_NO")).SetAsString(q("03"));
  persons.FieldByName(q("MEB_NA")).SetAsString(q("王三"));
  persons.Post();
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedPersons(), (Strings{"11312010001/01/王一", "11312010001/02/王二",
                                      "11312010001/03/王三", "11312010002/01/李一"}));
}

// A changed registration number takes the stored persons along, together with
// the person edits of the same save, and a failure puts all of it back.
TEST_F(Apply, ANewRegistrationNumberCarriesItsPersonsAndIsUndoneWhole) {
  cds.Edit();
  cds.FieldByName(q("REG_NO")).SetAsString(q("11312010009"));
  cds.Post();
  editPerson("01", "王大");
  // The person is added under the old number although cds already shows 11312010009. The apply
  // must bring this row along too, so it is expected as 11312010009/03.
  addPerson("11312010001", "03", "王三");
  const Strings carried{"11312010002/01/李一", "11312010009/01/王大", "11312010009/02/王二",
                        "11312010009/03/王三"};
  int writes = 0;
  provider.AfterUpdateRecord = [&](ds::DataSet&, const cds::ClientRow&, cds::UpdateKind) {
    if (++writes == 3) throw ds::DatabaseError("disk full");
  };
  EXPECT_THROW(cds.ApplyUpdates(-1), ds::DatabaseError);
  EXPECT_EQ(storedFees(), feesBefore);
  EXPECT_EQ(storedPersons(), personsBefore);
  // With the handler gone, the second apply has only the kept log to work from; no edit is
  // repeated.
  provider.AfterUpdateRecord = nullptr;
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedFees(), (Strings{"11312010002=200", "11312010009=100"}));
  EXPECT_EQ(storedPersons(), carried);
}

TEST_F(Apply, ADuplicateKeyIsRefusedWithTheKeyViolationCode) {
  // This 03 is not in the table yet, only in the client's rows, so the second one is refused at
  // Post without an apply.
  addPerson("11312010001", "03", "王三");
  persons.Append();
  persons.FieldByName(q("SEQ_NO")).SetAsString(q("03"));
  try {
    persons.Post();
    FAIL() << "no key violation";
  } catch (const cds::ClientDataSetError& e) {
    EXPECT_EQ(e.ErrorCode(), cds::kKeyViolation);
  }
  // Cancel drops the refused row, leaving the two fetched persons and the first 03.
  persons.Cancel();
  EXPECT_EQ(persons.RecordCount(), 3);
}

TEST_F(Apply, AFailureInTheMiddleLeavesTheTablesAsBeforeAndKeepsTheLog) {
  changeBothLevels();
  // The failure comes from the provider's own event, as a handler's error
  // would. A real full disk cannot stand in here: a file size limit, the
  // cheap way to make one, refuses the in-place writes that put the rows
  // back as well, which a full disk does not.
  int writes = 0;
  provider.AfterUpdateRecord = [&](ds::DataSet&, const cds::ClientRow&, cds::UpdateKind) {
    if (++writes == 3) throw ds::DatabaseError("disk full");
  };
  EXPECT_THROW(cds.ApplyUpdates(-1), ds::DatabaseError);
  EXPECT_EQ(storedFees(), feesBefore);
  EXPECT_EQ(storedPersons(), personsBefore);
  // The entries must outlive the failure, since the apply below repeats the save from them.
  EXPECT_EQ(persons.ChangeCount(), 3);
  provider.AfterUpdateRecord = nullptr;
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedPersons(),
            (Strings{"11312010001/01/王大", "11312010001/03/王三", "11312010002/01/李一"}));
}

TEST_F(Apply, ARowChangedAwayMeanwhileFailsTheApplyWithoutHalfASave) {
  changeBothLevels();
  {  // another user renumbers person 01
    auto t = open("RE1_MAST", q("RE1_MAST"));
    ASSERT_TRUE(t->Locate(q("REG_NO;SEQ_NO"), QVariantList{q("11312010001"), q("01")}, {}));
    t->Edit();
    t->FieldByName(q("SEQ_NO")).SetAsString(q("09"));
    t->Post();
  }
  // The log still looks for 11312010001/01, which is now 09. Anything written before the miss must
  // be undone, so the fee is 100 again. The persons are not compared with personsBefore, as the
  // other user's change has made that list out of date.
  EXPECT_THROW(cds.ApplyUpdates(-1), ds::DatabaseError);
  EXPECT_EQ(storedFees(), feesBefore);
  EXPECT_EQ(persons.ChangeCount(), 3);
}

TEST_F(Apply, DeletingARegistrationTakesItsPersonsAndIsUndoneWhole) {
  cds.Delete();
  provider.AfterUpdateRecord = [&](ds::DataSet& d, const cds::ClientRow&, cds::UpdateKind k) {
    // Throwing only at the delete of the registration itself lets the work on its persons go ahead
    // first if it comes earlier, so the rollback has to restore both levels.
    if (&d == master.get() && k == cds::UpdateKind::Delete) throw ds::DatabaseError("refused");
  };
  EXPECT_THROW(cds.ApplyUpdates(-1), ds::DatabaseError);
  EXPECT_EQ(storedFees(), feesBefore);
  EXPECT_EQ(storedPersons(), personsBefore);
  provider.AfterUpdateRecord = nullptr;
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedFees(), (Strings{"11312010002=200"}));
  // No person was deleted by hand; both went because their registration did.
  EXPECT_EQ(storedPersons(), (Strings{"11312010002/01/李一"}));
}

TEST_F(Apply, CancelUpdatesRestoresTheRowsAsFetched) {
  changeBothLevels();
  // One call on cds undoes both levels: 150 returns to 100, person 02 comes back, 03 goes, and the
  // cursor of persons is on 王一 again.
  cds.CancelUpdates();
  EXPECT_EQ(cds.FieldByName(q("REG_FEE")).AsInteger(), 100);
  EXPECT_EQ(persons.RecordCount(), 2);
  EXPECT_EQ(persons.FieldByName(q("MEB_NA")).AsString(), q("王一"));
  EXPECT_EQ(cds.ChangeCount() + persons.ChangeCount(), 0);
}

TEST_F(Apply, MaxIsTheLargestValueShown) {
  addPerson("11312010001", "07", "王七");
  EXPECT_EQ(persons.FieldByName(q("SEQ_NO")).AsString(), q("07"));
  const auto m = persons.Max(q("SEQ_NO"));
  // Max returns a variant, and std::get throws on the wrong alternative, so the type is checked
  // first. The value stays text and keeps its leading zero: "07", not 7.
  ASSERT_TRUE(std::holds_alternative<std::string>(m));
  EXPECT_EQ(std::get<std::string>(m), "07");
}

TEST_F(Apply, RefreshReadsTheRegistrationAndItsPersonsAgainAndKeepsTheFields) {
  // The record window's source reads its current record again first.
  provider.BeforeGetRecords = [this](cds::DataSetProvider&) { master->Refresh(); };
  {  // another user changes the fee and adds a person
    auto reg = open("REG_MAST", q("REG_MAST"));
    ASSERT_TRUE(reg->Locate(q("REG_NO"), q("11312010001"), {}));
    reg->Edit();
    reg->FieldByName(q("REG_FEE")).SetAsInteger(120);
    reg->Post();
    auto re1 = open("RE1_MAST", q("RE1_MAST"));
    re1->Append();
    re1->FieldByName(q("REG_NO")).SetAsString(q("11312010001"));
    re1->FieldByName(q("SEQ_NO")).SetAsString(q("03"));
    re1->FieldByName(q("MEB_NA")).SetAsString(q("王三"));
    re1->Post();
  }
  // The addresses are taken before the refresh because code may hold on to Field pointers; Refresh
  // must refill the same objects and not build new ones. The new fee of 120 is then read through
  // the old pointer.
  const ds::Field* fee = &cds.FieldByName(q("REG_FEE"));
  const ds::Field* name = &persons.FieldByName(q("MEB_NA"));
  cds.Refresh();
  EXPECT_EQ(&cds.FieldByName(q("REG_FEE")), fee);
  EXPECT_EQ(&persons.FieldByName(q("MEB_NA")), name);
  EXPECT_EQ(fee->AsInteger(), 120);
  Strings shown;
  for (persons.First(); !persons.Eof(); persons.Next())
    shown.push_back(persons.FieldByName(q("MEB_NA")).AsString().toStdString());
  EXPECT_EQ(shown, (Strings{"王一", "王二", "王三"}));

  // Changes not applied would be lost: refused, the log kept.
  editPerson("01", "王大");
  // Only persons has a pending change, while the log of cds is empty, so the refusal shows that
  // the check reaches down to the details.
  EXPECT_THROW(cds.Refresh(), ds::DatabaseError);
  EXPECT_EQ(persons.ChangeCount(), 1);
  cds.ApplyUpdates(-1);
  EXPECT_EQ(storedPersons().front(), "11312010001/01/王大");
}
