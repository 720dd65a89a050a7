// The dataset base over rows in memory: buffered rows, states, events,
// fields and links.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoryDataSet.h"
#include "dataset/DataLink.h"
#include "dataset/DataSource.h"
#include "dataset/DatabaseError.h"
#include "dataset/IndexDef.h"
#include "dataset/MasterDataLink.h"
#include "xbase/CodePage.h"

using namespace dstest;
using ds::FieldType;

namespace {

// Rows of a number and a letter: numbers(3) holds (1, a), (2, b) and (3, c). The letters run out
// after 26 rows.
std::unique_ptr<MemoryDataSet> numbers(int n) {
  auto d = std::make_unique<MemoryDataSet>(
      std::vector<MemoryDataSet::Column>{{QStringLiteral("ID"), FieldType::Integer, 0},
                                         {QStringLiteral("NAME"), FieldType::String, 10}});
  for (int i = 1; i <= n; ++i) d->addRow({i, std::string(1, static_cast<char>('a' + i - 1))});
  return d;
}

// The ID column of the active row, which is not the internal row id that bookmarks use.
int id(ds::DataSet& d) {
  return d.FieldByName(QStringLiteral("ID")).AsInteger();
}

// A link that shows several rows at once, as a grid does.
class GridLink : public ds::DataLink {
 public:
  int changes = 0;
  // The distances reported by the dataset: 0 when the active row moves inside the window, -1 when
  // the window itself moves down a row.
  std::vector<int> scrolls;

 protected:
  void DataSetChanged() override { ++changes; }
  void DataSetScrolled(int distance) override { scrolls.push_back(distance); }
};

}  // namespace

// Eof is set by the Next that finds no further row, not by arriving at the last one; that is why
// the loop still sees 3.
TEST(DataSet, WalksForwardAndBackward) {
  auto d = numbers(3);
  d->Open();
  EXPECT_EQ(id(*d), 1);
  EXPECT_TRUE(d->Bof());
  std::vector<int> seen;
  while (!d->Eof()) {
    seen.push_back(id(*d));
    d->Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // The failed Next left the dataset on row 3, so two steps back reach row 1.
  EXPECT_EQ(d->MoveBy(-2), -2);
  EXPECT_EQ(id(*d), 1);
  // MoveBy answers the steps really made, which is 0 at the first row.
  EXPECT_EQ(d->MoveBy(-1), 0);
  EXPECT_TRUE(d->Bof());
  d->Last();
  EXPECT_EQ(id(*d), 3);
  EXPECT_TRUE(d->Eof());
}

TEST(DataSet, AnOpenDataSetDestroyedUnderItsSourcesLetsThemGo) {
  ds::DataSource source;
  GridLink grid;
  grid.SetBufferCount(5);
  grid.SetDataSource(&source);
  {
    // The dataset leaves this scope while still open and attached, whereas the source and the grid
    // live on. The source must drop its pointer, or the checks below would read a destroyed
    // dataset. The grid also asks for 5 rows where there are 3.
    auto d = numbers(3);
    d->Open();
    source.SetDataSet(d.get());
  }
  EXPECT_EQ(source.DataSetOf(), nullptr);
  EXPECT_EQ(source.State(), ds::DataSetState::Inactive);
}

// What listeners of a dataset hear: heard[i] counts the steps listener i
// hears; while `leave` is set, the first leaves at the next it hears.
struct Hearing {
  std::vector<int> heard;
  bool leave = false;
  void hear(std::size_t i, const std::function<void()>& leaveNow) {
    // Counted before leaving, so the step during which a listener leaves still counts for it.
    ++heard[i];
    if (i == 0 && leave) {
      // Cleared before the call, so the listener leaves once even if leaving makes it hear
      // something more.
      leave = false;
      leaveNow();
    }
  }
};

// A link that hears the steps of its dataset.
struct ScrollLink : ds::DataLink {
  std::function<void()> scrolled;
  void DataSetScrolled(int) override { scrolled(); }
};

// n listeners that attach(d, hearing) sets up (answering what keeps them)
// hear two steps; the first leaves during the first. All that were there
// hear it, the ones after the first included; the next only those left.
// gone(kept) tells whether all let go once their dataset is gone.
template <class Attach, class Gone>
void expectAllThereHearAStep(int n, Attach attach, Gone gone) {
  SCOPED_TRACE(n);
  auto d = numbers(5);
  Hearing hearing;
  hearing.heard.assign(static_cast<std::size_t>(n), 0);
  // The listeners are attached before the opening, and what keeps them must outlive the dataset,
  // since gone() looks at them after it is destroyed.
  auto kept = attach(*d, hearing);
  d->Open();
  // Opening may be heard as well; the counts start afresh so that they cover the two steps alone.
  std::fill(hearing.heard.begin(), hearing.heard.end(), 0);
  hearing.leave = true;
  d->Next();
  d->Next();
  // With three listeners this is {1, 2, 2}. A listener skipped because the list shifted when the
  // first one left would show a 1 in its place.
  std::vector<int> expected(hearing.heard.size(), 2);
  expected.front() = 1;
  EXPECT_EQ(hearing.heard, expected);
  // The dataset goes first, while the remaining listeners are still attached to it or to its
  // source.
  d.reset();
  EXPECT_TRUE(gone(kept));
}

// A dataset tells its sources of each step, and a source its links; few of
// them and more than a handful alike.
TEST(DataSet, EveryListenerThereWhenAnEventBeginsHearsIt) {
  using Sources = std::vector<std::unique_ptr<ds::DataSource>>;
  using Links =
      std::pair<std::unique_ptr<ds::DataSource>, std::vector<std::unique_ptr<ScrollLink>>>;
  for (const int n : {2, 8, 9, 20}) {
    expectAllThereHearAStep(
        n,
        [](ds::DataSet& d, Hearing& hearing) {
          // Each source sits behind its own pointer, because the handlers keep its plain address
          // and a growing vector would move objects held directly.
          auto sources = std::make_shared<Sources>();
          for (std::size_t i = 0; i < hearing.heard.size(); ++i) {
            ds::DataSource* s = sources->emplace_back(std::make_unique<ds::DataSource>(&d)).get();
            s->OnDataChange = [&hearing, s, i](ds::DataSource&, ds::Field*) {
              // The source detaches from within its own handler, while the dataset is still going
              // through its listeners.
              hearing.hear(i, [s] { s->SetDataSet(nullptr); });
            };
          }
          return sources;
        },
        [](const std::shared_ptr<Sources>& sources) {
          return std::all_of(sources->begin(), sources->end(),
                             [](const auto& s) { return s->DataSetOf() == nullptr; });
        });
    // The same check one level further down: a single source stays attached to the dataset and its
    // links are the listeners.
    expectAllThereHearAStep(
        n,
        [](ds::DataSet& d, Hearing& hearing) {
          auto links = std::make_shared<Links>();
          links->first = std::make_unique<ds::DataSource>(&d);
          for (std::size_t i = 0; i < hearing.heard.size(); ++i) {
            ScrollLink* l = links->second.emplace_back(std::make_unique<ScrollLink>()).get();
            l->scrolled = [&hearing, l, i] { hearing.hear(i, [l] { l->SetDataSource(nullptr); }); };
            l->SetDataSource(links->first.get());
          }
          return links;
        },
        [](const std::shared_ptr<Links>& links) {
          // The dataset is already gone here. Now the source is destroyed under its links, which
          // must all have let go of it.
          links->first.reset();
          return std::all_of(links->second.begin(), links->second.end(),
                             [](const auto& l) { return l->Source() == nullptr; });
        });
  }
}

// Field names are found in any case, the first of equal names first.
TEST(Fields, FoundByTheirNamesInAnyCase) {
  // Two columns differ only in case. Asking for either spelling must give the earlier one, field
  // 1, and never field 2.
  MemoryDataSet d({{QStringLiteral("ID"), FieldType::Integer, 0},
                   {QStringLiteral("Name"), FieldType::String, 10},
                   {QStringLiteral("name"), FieldType::String, 10},
                   {QStringLiteral("金額"), FieldType::Integer, 0},
                   {QStringLiteral("\u212AEY"), FieldType::Integer, 0},  // Kelvin sign: folds to k
                   {QStringLiteral("A_B"), FieldType::Integer, 0},
                   {QStringLiteral("Seq_No_Long"), FieldType::Integer, 0}});
  d.addRow({1, std::string("a"), std::string("b"), 2, 3, 4, 5});
  for (int round = 0; round < 2; ++round) {  // default fields made again at the reopen
    d.Open();
    // The misses are near ones: a name one character short or long, a mere beginning, an empty
    // name. The byte 0x7F differs from the underscore (0x5F) in just the bit that separates upper
    // from lower case in ASCII, so a comparison that blindly ignored that bit would take the two
    // for equal.
    const struct {
      const char* asked;
      int field;  // -1: none
    } cases[] = {{"ID", 0},
                 {"id", 0},
                 {"iD", 0},
                 {"NAME", 1},
                 {"name", 1},
                 {"金額", 3},
                 {"KEY", 4},
                 {"key", 4},
                 {"a_b", 5},
                 {"SEQ_NO_LONG", 6},
                 {"seq_no_lonG", 6},
                 {"Seq_No_Lon", -1},
                 {"Seq_No_Long_", -1},
                 {"SEQ\x7fNO_LONG", -1},
                 {"A\x7f"
                  "B",
                  -1},
                 {"I", -1},
                 {"IDX", -1},
                 {"", -1},
                 {"金", -1}};
    for (const auto& c : cases) {
      const QString asked = QString::fromUtf8(c.asked);
      SCOPED_TRACE(c.asked);
      ds::Field* f = d.FindField(asked);
      // Compares addresses: the answer must be the very field of the present opening, not one left
      // from the round before.
      ASSERT_EQ(f, c.field < 0 ? nullptr : &d.Fields(c.field));
      if (c.field >= 0) continue;
      try {
        d.FieldByName(asked);
        ADD_FAILURE() << "found";
      } catch (const ds::DatabaseError& e) {
        // The message repeats the name as it was asked for, without folding its case.
        EXPECT_EQ(std::string(e.what()), "Field '" + std::string(c.asked) + "' not found");
      }
    }
    d.Close();
  }
}

// With no rows both ends are true at once, fields read as null rather than fail, and a delete is
// refused because there is no row to remove.
TEST(DataSet, EmptyDataSet) {
  auto d = numbers(0);
  d->Open();
  EXPECT_TRUE(d->IsEmpty());
  EXPECT_TRUE(d->Eof() && d->Bof());
  EXPECT_TRUE(d->FieldByName(QStringLiteral("ID")).IsNull());
  EXPECT_EQ(std::string(ds::DatabaseError("x").what()), "x");
  EXPECT_THROW(d->Delete(), ds::DatabaseError);
}

TEST(DataSet, GridLinkKeepsSeveralRowsAndScrolls) {
  auto d = numbers(6);
  ds::DataSource source(d.get());
  GridLink grid;
  grid.SetBufferCount(3);
  grid.SetDataSource(&source);
  d->Open();
  // The dataset takes its number of buffered rows from the link, so the window holds rows 1 to 3
  // with the first one active.
  EXPECT_EQ(d->BufferCount(), 3);
  EXPECT_EQ(grid.RecordCount(), 3);
  d->Next();
  d->Next();
  EXPECT_EQ(id(*d), 3);
  EXPECT_EQ(grid.ActiveRecord(), 2);
  d->Next();  // the window moves one row down
  EXPECT_EQ(id(*d), 4);
  // The first two steps move the active row from 0 to 2 inside the window. The third shifts the
  // window to rows 2 to 4, and the active index stays at 2.
  EXPECT_EQ(grid.scrolls, (std::vector<int>{0, 0, -1}));
  EXPECT_EQ(grid.ActiveRecord(), 2);
  // Picks another row of the window without moving it: index 0 of rows 2 to 4 reads ID 2.
  d->SetActiveRecordIndex(0);
  EXPECT_EQ(id(*d), 2);
  // Put back on the row the dataset itself stands on before it moves again.
  d->SetActiveRecordIndex(2);
  d->Last();
  EXPECT_EQ(id(*d), 6);
  d->First();
  EXPECT_EQ(id(*d), 1);
  EXPECT_EQ(grid.ActiveRecord(), 0);
}

TEST(DataSet, EditPostCancelAndTheirEvents) {
  auto d = numbers(2);
  std::vector<std::string> events;
  d->BeforeEdit = [&](ds::DataSet&) { events.push_back("beforeEdit"); };
  d->BeforePost = [&](ds::DataSet&) { events.push_back("beforePost"); };
  d->AfterPost = [&](ds::DataSet&) { events.push_back("afterPost"); };
  d->AfterCancel = [&](ds::DataSet&) { events.push_back("afterCancel"); };
  d->Open();
  d->Edit();
  EXPECT_EQ(d->State(), ds::DataSetState::Edit);
  // Changes the buffered row only; the stored one follows with Post.
  d->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
  EXPECT_TRUE(d->Modified());
  d->Post();
  EXPECT_EQ(d->State(), ds::DataSetState::Browse);
  EXPECT_EQ(d->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("changed"));
  d->Edit();
  d->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("dropped"));
  // The stored row never had the new text, so the name set by the earlier post shows again.
  d->Cancel();
  EXPECT_EQ(d->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("changed"));
  // Moving with an unchanged edit cancels it; a changed one posts.
  d->Edit();
  d->Next();
  // Three edits: the first is posted, the second cancelled by hand, and the third cancelled by
  // Next. BeforePost is missing from the third because nothing was changed.
  EXPECT_EQ(events, (std::vector<std::string>{"beforeEdit", "beforePost", "afterPost", "beforeEdit",
                                              "afterCancel", "beforeEdit", "afterCancel"}));
  d->Edit();
  d->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("moved"));
  d->Prior();
  // Next had moved to the second row, so the post made by Prior lands in rows[1]. The stored value
  // is looked at directly, as the dataset has moved on to the first row.
  EXPECT_EQ(d->rows[1].second[1], ds::FieldValue(std::string("moved")));
}

TEST(DataSet, AppendInsertAndNewRecordValues) {
  auto d = numbers(2);
  // Runs for each new record, before the user can change anything.
  d->OnNewRecord = [](ds::DataSet& s) { s.FieldByName(QStringLiteral("ID")).SetAsInteger(99); };
  d->Open();
  d->Append();
  EXPECT_EQ(d->State(), ds::DataSetState::Insert);
  EXPECT_EQ(id(*d), 99);
  EXPECT_FALSE(d->Modified());  // values of OnNewRecord are no change by the user
  d->Cancel();
  EXPECT_EQ(d->rows.size(), 2u);
  // Append had gone to the end, so dropping the new record leaves the last stored row active.
  EXPECT_EQ(id(*d), 2);
  d->Insert();
  d->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("new"));
  // The memory dataset adds the row at its end and stays on it, so the Delete below removes this
  // very row.
  d->Post();
  EXPECT_EQ(d->rows.size(), 3u);
  EXPECT_EQ(d->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("new"));
  d->Delete();
  EXPECT_EQ(d->rows.size(), 2u);
}

TEST(DataSet, RequiredFieldsAndValidation) {
  auto d = numbers(1);
  d->Open();
  d->FieldByName(QStringLiteral("NAME")).Required = true;
  // Throws for a negative number. The check runs as the value is set, before it is stored, so a
  // refused number does not wait until Post.
  d->FieldByName(QStringLiteral("ID")).OnValidate = [](ds::Field&, const ds::FieldValue& v) {
    if (ds::Field::NumberOf(v) < 0) throw ds::DatabaseError("negative");
  };
  d->Append();
  EXPECT_THROW(d->FieldByName(QStringLiteral("ID")).SetAsInteger(-1), ds::DatabaseError);
  d->FieldByName(QStringLiteral("ID")).SetAsInteger(5);
  try {
    // ID is valid by now, but NAME was never set and is still null, which a required field may not
    // be.
    d->Post();
    FAIL();
  } catch (const ds::DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'NAME' must have a value");
  }
  // A failed post leaves the insert open, so the missing value could still be filled in.
  EXPECT_EQ(d->State(), ds::DataSetState::Insert);
  d->Cancel();
}

TEST(DataSet, CalculatedAndLookupFields) {
  // Declared before the dataset that looks into it, and so destroyed after it; the lookup field
  // holds a plain pointer.
  auto names = numbers(3);
  names->Open();
  auto d = std::make_unique<MemoryDataSet>(
      std::vector<MemoryDataSet::Column>{{QStringLiteral("ID"), FieldType::Integer, 0},
                                         {QStringLiteral("REF"), FieldType::Integer, 0}});
  d->addRow({1, 3});
  // Fields added by hand take the place of the default ones, so the stored columns have to be
  // named here too, beside the calculated ones.
  d->AddField(std::make_unique<ds::Field>(QStringLiteral("ID"), FieldType::Integer));
  d->AddField(std::make_unique<ds::Field>(QStringLiteral("REF"), FieldType::Integer));
  d->AddField(std::make_unique<ds::Field>(QStringLiteral("TWICE"), FieldType::Integer, 0,
                                          ds::FieldKind::Calculated));
  auto& lookup = d->AddField(std::make_unique<ds::Field>(
      QStringLiteral("REFNAME"), FieldType::String, 10, ds::FieldKind::Lookup));
  // Describes the search: the row of names whose ID equals REF, answering its NAME. For REF 3 that
  // row holds "c".
  lookup.LookupDataSet = names.get();
  lookup.KeyFields = QStringLiteral("REF");
  lookup.LookupKeyFields = QStringLiteral("ID");
  lookup.LookupResultField = QStringLiteral("NAME");
  // Sets TWICE from ID. The write goes to the calculated slot of the row being filled in, so it
  // needs no edit.
  d->OnCalcFields = [](ds::DataSet& s) {
    s.FieldByName(QStringLiteral("TWICE"))
        .SetAsInteger(2 * s.FieldByName(QStringLiteral("ID")).AsInteger());
  };
  d->Open();
  EXPECT_EQ(d->FieldByName(QStringLiteral("TWICE")).AsInteger(), 2);
  // The memory dataset has no Lookup of its own: the base answers null.
  EXPECT_TRUE(d->FieldByName(QStringLiteral("REFNAME")).IsNull());
  d->Edit();
  d->FieldByName(QStringLiteral("ID")).SetAsInteger(21);
  // Setting ID during the edit works the calculated field out again at once, before any post: 2 *
  // 21 = 42.
  EXPECT_EQ(d->FieldByName(QStringLiteral("TWICE")).AsInteger(), 42);
  d->Cancel();
}

TEST(DataSet, MasterLinkFollowsTheMasterRow) {
  auto master = numbers(3);
  ds::DataSource source(master.get());
  auto detail = numbers(1);
  detail->Open();
  ds::MasterDataLink link(*detail);
  std::vector<int> seen;
  int disabled = 0;
  // Reads the key through the link's own field list, so it shows the master's value at the moment
  // of the event.
  link.OnMasterChange = [&](ds::MasterDataLink& l) { seen.push_back(l.Fields()[0]->AsInteger()); };
  link.OnMasterDisable = [&](ds::MasterDataLink&) { ++disabled; };
  link.SetFieldNames(QStringLiteral("ID"));
  link.SetDataSource(&source);
  master->Open();
  master->Next();
  master->Edit();
  master->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x"));  // not a key field
  // The link reports the value from the edit buffer, 7, though it is never posted; the cancel then
  // brings 2 back.
  master->FieldByName(QStringLiteral("ID")).SetAsInteger(7);
  master->Cancel();
  master->Close();
  // Opening, moving, starting the edit (the whole row), the key field, the cancel.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 7, 2}));
  // Naming the fields before the master is there, and closing the master.
  EXPECT_EQ(disabled, 2);
}

TEST(DataSet, DisabledControlsHearOnceAtTheEnd) {
  auto d = numbers(5);
  ds::DataSource source(d.get());
  GridLink link;
  link.SetDataSource(&source);
  d->Open();
  // Opening has already been counted, so the checks compare with this number instead of zero.
  const int before = link.changes;
  d->DisableControls();
  d->Next();
  d->Next();
  d->Last();
  d->Edit();
  EXPECT_EQ(link.changes, before);
  // The dataset is in edit state, but the link has not been told yet.
  EXPECT_FALSE(link.Editing());
  d->EnableControls();
  // Three moves and the start of an edit come down to a single change.
  EXPECT_EQ(link.changes, before + 1);
  EXPECT_TRUE(link.Editing());  // the state changed meanwhile is followed too
}

TEST(Fields, ConversionsBetweenKinds) {
  auto d = std::make_unique<MemoryDataSet>(
      std::vector<MemoryDataSet::Column>{{QStringLiteral("S"), FieldType::String, 10},
                                         {QStringLiteral("F"), FieldType::Float, 0},
                                         {QStringLiteral("B"), FieldType::Boolean, 0},
                                         {QStringLiteral("D"), FieldType::Date, 0},
                                         {QStringLiteral("W"), FieldType::WideString, 8}});
  // A row of nulls, so each value read below is one that was set here.
  d->addRow(
      {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}});
  d->Open();
  // Setting a field is refused while browsing, so all the conversions happen within one edit.
  d->Edit();
  // Asked for in lower case although the column is named S.
  ds::Field& s = d->FieldByName(QStringLiteral("s"));
  s.SetAsString(QStringLiteral("信徒"));
  EXPECT_EQ(s.AsBytes(), "\xAB\x48\xAE\x7B");  // Big5
  EXPECT_EQ(s.AsString(), QStringLiteral("信徒"));
  // A text field stores the number as its digits and reads them back; text that is not a number,
  // as below, raises an error instead of giving 0.
  s.SetAsInteger(12);
  EXPECT_EQ(s.AsInteger(), 12);
  s.SetAsString(QStringLiteral("x"));
  EXPECT_THROW(s.AsInteger(), ds::DatabaseError);
  ds::Field& f = d->FieldByName(QStringLiteral("F"));
  // Blanks around a number are ignored. 1.25 is exact in binary, so comparing for equality is
  // sound.
  f.SetAsString(QStringLiteral(" 1.25 "));
  EXPECT_EQ(f.AsFloat(), 1.25);
  EXPECT_EQ(f.AsString(), QStringLiteral("1.25"));
  EXPECT_EQ(f.AsInteger(), 1);
  try {
    // Bad text is refused when it is set, not when the field is next read.
    f.SetAsString(QStringLiteral("abc"));
    FAIL();
  } catch (const ds::DatabaseError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  ds::Field& b = d->FieldByName(QStringLiteral("B"));
  b.SetAsString(QStringLiteral("y"));
  EXPECT_TRUE(b.AsBoolean());
  ds::Field& dt = d->FieldByName(QStringLiteral("D"));
  // A date field takes the eight digits as year, month and day.
  dt.SetAsString(QStringLiteral("20240105"));
  EXPECT_EQ(dt.AsDate(), QDate(2024, 1, 5));
  EXPECT_EQ(dt.AsVariant(), QVariant(QDate(2024, 1, 5)));
  ds::Field& w = d->FieldByName(QStringLiteral("W"));
  w.SetAsVariant(QStringLiteral("法會"));
  // A wide field keeps UTF-16, where the string field above keeps code page bytes.
  EXPECT_EQ(std::get<std::u16string>(w.Value()), u"法會");
  w.Clear();
  EXPECT_TRUE(w.IsNull());
  EXPECT_THROW(d->FieldByName(QStringLiteral("NONE")), ds::DatabaseError);
}

// Stored amounts take a quick way to their text; it must write every value
// exactly as the general conversion does, near its limits too.
TEST(Fields, ANumbersTextIsTheGeneralFifteenDigitForm) {
  // Values where the general form changes its shape: with 15 digits it turns to an exponent at
  // 1e15 and below 1e-4, so 1e14 and 1e-4 are still written plainly while 1e15 and 1e-5 are not.
  // 0.30000000000000004 has more digits than are kept and must read 0.3. Infinities, not-a-number
  // and the smallest double are here as well.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                0.1,
                                0.07,
                                1e-4,
                                1e-5,
                                12.5,
                                123.45,
                                -99.99,
                                1234.5,
                                99999.9999,
                                1e13,
                                1e14,
                                1e15,
                                99999999999999.0,
                                9999999999.9999,
                                33110059102208.25,
                                0.30000000000000004,
                                1.0 / 3,
                                std::nan(""),
                                HUGE_VAL,
                                -HUGE_VAL,
                                5e-324};
  // Amounts as a table stores them (up to four decimals), and neighbours
  // a unit in the last place away.
  std::uint64_t seed = 12345;
  // The seed is fixed, so a failure comes back on each run. The multiplication wraps around in 64
  // bits, which is well defined for unsigned numbers.
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 44 bits, cut to at most eleven digits.
    const double whole =
        static_cast<double>(static_cast<std::int64_t>(seed >> 20) % 100000000000LL);
    // The seed also picks the decimals (0 to 4) and the sign: a whole of 12345 with seed % 5 equal
    // to 2 gives 123.45, negative when the seed is odd.
    const double v = whole / std::pow(10.0, static_cast<int>(seed % 5)) * (seed & 1 ? -1 : 1);
    // A neighbour of 123.45 is another double, yet its 15-digit text is still 123.45; a shortcut
    // that merely cut digits off could write something else.
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
  }
  // Stops at the first difference and prints the value with 17 digits, enough to tell any two
  // doubles apart.
  for (double v : values)
    ASSERT_EQ(ds::Field::TextOf(v, xb::CodePageId::Cp950), QString::number(v, 'g', 15))
        << QString::number(v, 'g', 17).toStdString();
}

TEST(Fields, TextOfBytesReadsACodePageCharacterWhereverItStands) {
  // A Big5 character, and a lone byte of 0x80 or more, at each place of
  // texts of every length around the eight-byte steps; texts without one.
  for (const std::string inserted : {"\xA4\xFD", "\xFF"}) {
    // Up to 20 bytes means no, one or two whole steps of eight, with each possible remainder.
    for (std::size_t length = 0; length <= 20; ++length) {
      const std::string ascii(length, 'a');
      EXPECT_EQ(ds::textFromBytes(ascii, xb::CodePageId::Cp950), QString::fromStdString(ascii));
      for (std::size_t at = 0; at <= length; ++at) {
        // With length 3 and place 1 the bytes are "a", the inserted ones, then "aa". Place 0 and
        // place length put them at the very start and end.
        const std::string bytes = ascii.substr(0, at) + inserted + ascii.substr(at);
        const QString expected =
            QString::fromStdU16String(xb::codepage::toUtf16(bytes, xb::CodePageId::Cp950));
        // Makes sure the case can fail: if reading the bytes one by one as Latin-1 gave the same
        // text, a wrong shortcut would go unnoticed.
        ASSERT_NE(expected, QString::fromLatin1(bytes.data(), std::ssize(bytes)));
        ASSERT_EQ(ds::textFromBytes(bytes, xb::CodePageId::Cp950), expected) << length << " " << at;
      }
    }
  }
}

TEST(IndexDefs, FieldLookUpPrefersExactThenLeadingFields) {
  ds::IndexDefs defs;
  // Begins with the field that BYNO has alone and is added first, so it would win if the order of
  // adding decided.
  ds::IndexDef a{QStringLiteral("BYNAME"), QStringLiteral("FLO_NO;MEB_NA"), {}, {}, {}, {}};
  ds::IndexDef b{QStringLiteral("BYNO"), QStringLiteral("FLO_NO"), {}, {}, {}, {}};
  ds::IndexDef c{QStringLiteral("UP"), QStringLiteral("NAME"), {}, {}, {}, {}};
  c.options.caseInsensitive = true;
  ds::IndexDef e{QStringLiteral("EXPR"), QStringLiteral("LEFT(ROAD,4)"), {}, {}, {}, {}};
  e.options.expression = true;
  for (auto& d : {a, b, c, e}) defs.Add(d);
  // Both BYNAME and BYNO begin with this field; the exact match wins, and the case of the name
  // does not matter.
  EXPECT_EQ(defs.GetIndexForFields(QStringLiteral("flo_no"), false)->name, QStringLiteral("BYNO"));
  EXPECT_EQ(defs.GetIndexForFields(QStringLiteral("FLO_NO;MEB_NA"), false)->name,
            QStringLiteral("BYNAME"));
  // Fields are compared as whole names: FLO is the beginning of FLO_NO but is not a field of any
  // index.
  EXPECT_EQ(defs.GetIndexForFields(QStringLiteral("FLO"), false), nullptr);
  // With false as the second argument an index that ignores case is not offered;
  // FindIndexForFields below does accept it.
  EXPECT_EQ(defs.GetIndexForFields(QStringLiteral("NAME"), false), nullptr);
  EXPECT_EQ(defs.FindIndexForFields(QStringLiteral("NAME")).name, QStringLiteral("UP"));
  // An expression index is not found by field names, even when the text asked for equals its
  // expression.
  EXPECT_EQ(defs.GetIndexForFields(QStringLiteral("LEFT(ROAD,4)"), false), nullptr);
  try {
    // Where GetIndexForFields answers null, this one raises an error that names the fields.
    defs.FindIndexForFields(QStringLiteral("ROAD"));
    FAIL();
  } catch (const ds::DatabaseError& x) {
    EXPECT_STREQ(x.what(), "No index for fields 'ROAD'");
  }
}
