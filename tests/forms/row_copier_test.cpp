// The row copier over a real table: each kind of field into each kind of
// result field, appended row by row and gathered, against the values the
// copies by name have always given; and the print windows' results on the
// demo data, gathered and posted one by one, checked field by field against
// a copy through the fields' setters; results something watches get their
// rows posted one by one.
#include <QTemporaryDir>
#include <algorithm>

#include "DemoRegistrations.h"
#include "ListWindowSupport.h"
#include "clientdataset/ClientDataSet.h"
#include "dataset/DataSource.h"
#include "forms/TEVE_PRNT.h"
#include "forms/TMEB_PRNT.h"
#include "forms/TREC_PRNT.h"
#include "forms/TREG_PRNT.h"
#include "framework/ResultRows.h"
#include "framework/RowCopier.h"
#include "xbase/CodePage.h"

using namespace formstest;

namespace {

std::string big5(const char* utf8) {
  return xb::codepage::fromUtf8(utf8, xb::CodePageId::Cp950);
}

std::int32_t julian(int y, int m, int d) {
  return static_cast<std::int32_t>(QDate(y, m, d).toJulianDay());
}

class RowCopy : public cb4test::TableTest {
 protected:
  RowCopy() {
    systables::CreateTable(folder.path(), {"SRC",
                                           {{"NAME", 'C', 10, 0},
                                            {"CODE", 'C', 4, 0},
                                            {"WIDE", 'W', 16, 0},
                                            {"FEE", 'N', 6, 0},
                                            {"RATE", 'N', 8, 2},
                                            {"DAY", 'D', 8, 0},
                                            {"NOTE", 'M', 10, 0},
                                            {"PAID", 'L', 1, 0},
                                            {"NO_TEXT", 'C', 4, 0},
                                            {"NO_FEE", 'N', 6, 0},
                                            {"NO_DAY", 'D', 8, 0}},
                                           {}});
    systables::AppendRows(folder.path(), "SRC",
                          {{{{"NAME", "王小明AB"},
                             {"CODE", "0012"},
                             {"WIDE", "林𡘙堃"},
                             {"FEE", "600"},
                             {"RATE", "12.50"},
                             {"DAY", "20241201"},
                             {"NOTE", "備註第一行"},
                             {"PAID", "T"}}}});
    source = open("SRC");
  }

  // The value one field of that name and kind receives from the source's row.
  static ds::FieldValue appended(ds::DataSet& source, const char* name, ds::FieldType type,
                                 int size, bool gathered) {
    cds::ClientDataSet target;
    target.GetFieldDefs().Add(QString::fromLatin1(name), type, size);
    target.CreateDataSet();
    if (gathered) {
      framework::ResultFiller filler(source, target);
      filler.Add();
      filler.Finish();
    } else {
      framework::RowCopier(source, target).AppendRow();
    }
    EXPECT_EQ(target.RecordCount(), 1);
    return target.Fields(0).Value();
  }

  std::unique_ptr<data::TCB4Table> source;
};

TEST_F(RowCopy, EachKindOfFieldGoesOverAsTheCopiesByNameAlwaysGaveIt) {
  using T = ds::FieldType;
  struct Case {
    const char* field;  // the result field; the source's of that name
    T type;
    int size;
    ds::FieldValue expected;
  };
  const Case cases[] = {
      // Text: into a wide field decoded, into a narrow one as its bytes, whole
      // even where the result field is shorter.
      {"NAME", T::WideString, 10, std::u16string(u"王小明AB")},
      {"NAME", T::String, 10, big5("王小明AB")},
      {"name", T::String, 10, big5("王小明AB")},  // names match in any case
      {"CODE", T::String, 2, std::string("0012")},
      // A wide field keeps what the code page cannot hold, unless narrowed.
      {"WIDE", T::WideString, 8, std::u16string(u"林𡘙堃")},
      {"WIDE", T::String, 8, big5("林?堃")},
      {"NOTE", T::WideString, 20, std::u16string(u"備註第一行")},
      {"NOTE", T::String, 20, big5("備註第一行")},
      {"PAID", T::String, 5, std::string("True")},
      // Numbers as numbers, rounded into whole ones; a blank one is 0.
      {"FEE", T::Float, 0, 600.0},
      {"FEE", T::Integer, 0, std::int32_t{600}},
      {"RATE", T::Currency, 0, 12.5},
      {"RATE", T::Smallint, 0, std::int32_t{13}},
      {"NO_FEE", T::Float, 0, 0.0},
      // Dates as dates, or as their digits in a text field; a blank one stays null.
      {"DAY", T::Date, 0, ds::DateValue{julian(2024, 12, 1)}},
      {"DAY", T::DateTime, 0, ds::DateTimeValue{julian(2024, 12, 1), 0}},
      {"DAY", T::String, 8, std::string("20241201")},
      {"DAY", T::WideString, 8, std::u16string(u"20241201")},
      {"NO_DAY", T::Date, 0, ds::FieldValue{}},
      {"NO_DAY", T::String, 8, ds::FieldValue{}},
      // A blank text is an empty text, not a null one.
      {"NO_TEXT", T::WideString, 4, std::u16string()},
      {"NO_TEXT", T::String, 4, std::string()},
      // Kinds without a direct way go through the setters: text read as a
      // number, a number written as text.
      {"CODE", T::Integer, 0, std::int32_t{12}},
      {"FEE", T::String, 6, std::string("600")},
      // A field the source has not stays null.
      {"ABSENT", T::String, 4, ds::FieldValue{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " as type " + std::to_string(static_cast<int>(c.type)));
    EXPECT_EQ(appended(*source, c.field, c.type, c.size, false), c.expected);
    EXPECT_EQ(appended(*source, c.field, c.type, c.size, true), c.expected);
  }
}

TEST_F(RowCopy, GatheredRowsAreInsertedAndTheResultStandsOnTheLast) {
  cds::ClientDataSet target;
  target.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::WideString, 10);
  target.GetFieldDefs().Add(QStringLiteral("FEE"), ds::FieldType::Float, 0);
  target.CreateDataSet();
  {
    framework::ResultFiller filler(*source, target);
    for (int i = 0; i < 3; ++i) filler.Add();
    // Left without Finish, as when the walk fails: the rows still arrive.
  }
  ASSERT_EQ(target.RecordCount(), 3);
  EXPECT_EQ(target.RecNo(), 3);
  EXPECT_EQ(target.ChangeCount(), 3);
  for (target.First(); !target.Eof(); target.Next()) {
    EXPECT_EQ(target.CurrentUpdateStatus(), cds::UpdateStatus::Inserted);
    EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), q("王小明AB"));
  }
}

TEST_F(RowCopy, ARowTheResultRefusesIsCancelledAndItsErrorRaised) {
  cds::ClientDataSet target;
  target.GetFieldDefs().Add(QStringLiteral("CODE"), ds::FieldType::String, 4);
  target.KeyFields = QStringLiteral("CODE");
  target.CreateDataSet();
  framework::ResultFiller filler(*source, target);
  filler.Add();
  EXPECT_THROW(filler.Add(), ds::DatabaseError);  // the same key twice
  EXPECT_EQ(target.State(), ds::DataSetState::Browse);
  EXPECT_EQ(target.RecordCount(), 1);
}

// Gathered rows are made many at a time: each keeps its own values, and
// a row still held keeps them once the rest are deleted and the result is
// closed.
TEST(GatheredRows, KeepTheirValuesAcrossBlocksAndOutliveTheResult) {
  cds::ClientDataSet source, result;
  source.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 10);
  source.CreateDataSet();
  const int count = 2500;  // blocks of 16 rows up to 1024
  for (int i = 0; i < count; ++i) {
    source.Append();
    source.Fields(0).SetAsString(QStringLiteral("N%1").arg(i));
    source.Post();
  }
  result.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::WideString, 10);
  result.CreateDataSet();
  result.DisableControls();
  {
    framework::ResultFiller filler(source, result);
    for (source.First(); !source.Eof(); source.Next()) filler.Add();
  }
  ASSERT_EQ(result.RecordCount(), count);
  // Every row of an even number goes.
  for (result.First(); !result.Eof();) {
    if (result.Fields(0).AsString().mid(1).toInt() % 2 == 0)
      result.Delete();
    else
      result.Next();
  }
  ASSERT_EQ(result.RecordCount(), count / 2);
  const cds::ClientRows kept = result.Rows();
  result.Close();
  int i = 1;
  for (const auto& row : kept) {
    ASSERT_EQ(row->values.at(0), ds::FieldValue(QStringLiteral("N%1").arg(i).toStdU16String()));
    i += 2;
  }
  EXPECT_EQ(i, count + 1);
}

// Three rows of one text field, in a result of the same field and a
// calculated one, as a window's own code might watch it.
class WatchedResult : public ::testing::Test {
 protected:
  WatchedResult() {
    source.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 10);
    source.CreateDataSet();
    for (const char* name : {"A", "BB", "CCC"}) {
      source.Append();
      source.Fields(0).SetAsString(QString::fromLatin1(name));
      source.Post();
    }
    result.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::WideString, 10);
    result.AddField(
        std::make_unique<ds::Field>(QStringLiteral("NAME"), ds::FieldType::WideString, 10));
    result.AddField(std::make_unique<ds::Field>(QStringLiteral("LEN"), ds::FieldType::Integer, 0,
                                                ds::FieldKind::Calculated));
    result.CreateDataSet();
  }

  void fill() {
    framework::ResultFiller filler(source, result);
    for (source.First(); !source.Eof(); source.Next()) filler.Add();
    filler.Finish();
  }

  // The result's names in order, each checked against its calculated length.
  std::vector<QString> names() {
    std::vector<QString> out;
    for (result.First(); !result.Eof(); result.Next()) {
      const QString name = result.FieldByName(QStringLiteral("NAME")).AsString();
      if (result.OnCalcFields) {
        EXPECT_EQ(result.FieldByName(QStringLiteral("LEN")).AsInteger(), name.size());
      }
      out.push_back(name);
    }
    return out;
  }

  static bool saw(const std::vector<QString>& seen, const char* name) {
    return std::find(seen.begin(), seen.end(), QString::fromLatin1(name)) != seen.end();
  }

  cds::ClientDataSet source, result;
};

TEST_F(WatchedResult, ACalculatingHandlerSeesEveryRowPosted) {
  std::vector<QString> seen;
  result.OnCalcFields = [&](ds::DataSet& d) {
    const QString name = d.FieldByName(QStringLiteral("NAME")).AsString();
    seen.push_back(name);
    d.FieldByName(QStringLiteral("LEN")).SetAsInteger(static_cast<std::int32_t>(name.size()));
  };
  result.DisableControls();
  fill();
  for (const char* name : {"A", "BB", "CCC"}) EXPECT_TRUE(saw(seen, name)) << name;
  EXPECT_EQ(names(), (std::vector<QString>{"A", "BB", "CCC"}));
  EXPECT_EQ(result.ChangeCount(), 3);
}

TEST_F(WatchedResult, ControlsShownTheResultSeeEveryRowPosted) {
  ds::DataSource shown(&result);
  std::vector<QString> seen;
  shown.OnDataChange = [&](ds::DataSource&, ds::Field*) {
    if (!result.IsEmpty()) seen.push_back(result.FieldByName(QStringLiteral("NAME")).AsString());
  };
  fill();
  for (const char* name : {"A", "BB", "CCC"}) EXPECT_TRUE(saw(seen, name)) << name;
  EXPECT_EQ(names(), (std::vector<QString>{"A", "BB", "CCC"}));
}

TEST_F(WatchedResult, GatheredRowsGoAfterRowsPostedMeanwhile) {
  result.DisableControls();
  framework::ResultFiller filler(source, result);
  for (source.First(); !source.Eof(); source.Next()) filler.Add();
  result.Append();
  result.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("OTHER"));
  result.Post();
  filler.Finish();
  EXPECT_EQ(names(), (std::vector<QString>{"OTHER", "A", "BB", "CCC"}));
  EXPECT_EQ(result.ChangeCount(), 4);
}

// The print windows over the demo data.
class DemoResults : public ListWindowTest {
 protected:
  DemoResults() {
    for (const auto& t : systables::SystemTables())
      systables::CreateSystemTable(folder.path(), t.name);
    const auto rows = systables::MakeDemoRegistrationRows(60, 1500);
    systables::AppendRows(folder.path(), "SES_MAST",
                          {{{{"SES_NO", "0001"}, {"SES_NA", "新春祈福"}}},
                           {{{"SES_NO", "0002"}, {"SES_NA", "中元普渡"}}}});
    systables::AppendRows(folder.path(), "FLO_MAST", rows.households);
    systables::AppendRows(folder.path(), "MEB_MAST", rows.members);
    systables::AppendRows(folder.path(), "REG_MAST", rows.registrations);
    systables::AppendRows(folder.path(), "RE1_MAST", rows.persons);
    // Persons with every field filled, a second one in the same registration.
    systables::AppendRows(folder.path(), "RE1_MAST",
                          {{{{"REG_NO", systables::DemoRegistrationNumber(1)},
                             {"SEQ_NO", "02"},
                             {"MEB_NA", "陳小明"},
                             {"BIR_DAY", "19950823"},
                             {"LUN_YEAR", "乙亥"},
                             {"LUN_MON", "07"},
                             {"LUN_DAY", "28"},
                             {"AN_C", "C"},
                             {"LUN_TIM", "1"}}}});
  }

  // Every row of the result, its values and how it came.
  struct Rows {
    std::vector<std::vector<ds::FieldValue>> values;
    std::vector<cds::UpdateStatus> statuses;
    bool operator==(const Rows&) const = default;
  };
  static Rows rowsOf(cds::ClientDataSet& result) {
    Rows out;
    for (result.First(); !result.Eof(); result.Next()) {
      std::vector<ds::FieldValue>& row = out.values.emplace_back();
      for (int i = 0; i < result.FieldCount(); ++i) row.push_back(result.Fields(i).Value());
      out.statuses.push_back(result.CurrentUpdateStatus());
    }
    return out;
  }

  // The query twice: rows gathered, and posted one by one (a BeforePost
  // handler makes the result watched); both alike, and each row as a copy
  // through the setters from the source row of its key makes it.
  void expectSameBothWays(framework::TFBaseForm5& w, const std::string& table,
                          const QString& keys) {
    w.btnOKClick();
    const int at = w.cdsResult.RecNo();
    const Rows gathered = rowsOf(w.cdsResult);
    ASSERT_GT(gathered.values.size(), 20u);
    w.cdsResult.BeforePost = [](ds::DataSet&) {};
    w.btnOKClick();
    EXPECT_EQ(w.cdsResult.RecNo(), at);
    EXPECT_TRUE(rowsOf(w.cdsResult) == gathered);
    w.cdsResult.BeforePost = nullptr;

    auto source = open(table);
    cds::ClientDataSet expected;
    for (int i = 0; i < w.cdsResult.FieldCount(); ++i) {
      const ds::Field& f = w.cdsResult.Fields(i);
      expected.GetFieldDefs().Add(f.FieldName(), f.DataType(), f.Size());
    }
    expected.CreateDataSet();
    for (w.cdsResult.First(); !w.cdsResult.Eof(); w.cdsResult.Next()) {
      QVariantList key;
      for (const ds::Field* f : w.cdsResult.GetFieldList(keys)) key << f->AsString();
      ASSERT_TRUE(source->Locate(keys, key.size() == 1 ? key.front() : QVariant(key), {}));
      expected.Append();
      for (int i = 0; i < expected.FieldCount(); ++i) {
        ds::Field& to = expected.Fields(i);
        const ds::Field* from = source->FindField(to.FieldName());
        if (from == nullptr) continue;
        if (from->DataType() == ds::FieldType::Date)
          to.SetAsDateTime(from->AsDateTime());
        else if (ds::isNumberType(from->DataType()))
          to.SetAsFloat(from->AsFloat());
        else
          to.SetAsString(from->AsString());
      }
      expected.Post();
      for (int i = 0; i < expected.FieldCount(); ++i)
        EXPECT_EQ(w.cdsResult.Fields(i).Value(), expected.Fields(i).Value())
            << w.cdsResult.Fields(i).FieldName().toStdString() << " of row " << w.cdsResult.RecNo();
    }
  }

  static void setTerm(framework::TFBaseForm5& w, const char* name, const char* value) {
    if (w.cdsTerm.State() == ds::DataSetState::Browse) w.cdsTerm.Edit();
    w.cdsTerm.FieldByName(QString::fromLatin1(name)).SetAsString(q(value));
  }
};

TEST_F(DemoResults, PetitionListAsBefore) {
  forms::TREG_PRNT w(listServices);
  show(w);
  setTerm(w, "SES_NO", "0001");
  setTerm(w, "DATE1", "20250101");
  setTerm(w, "DATE2", "20261231");
  expectSameBothWays(w, "RE1_MAST", QStringLiteral("REG_NO;SEQ_NO"));
}

TEST_F(DemoResults, ReceiptsAsBefore) {
  forms::TREC_PRNT w(listServices, {q("松濤寺"), nullptr});
  show(w);
  setTerm(w, "REG_NO2", systables::DemoRegistrationNumber(1).c_str());
  setTerm(w, "REG_NO3", systables::DemoRegistrationNumber(1500).c_str());
  expectSameBothWays(w, "REG_MAST", QStringLiteral("REG_NO"));
}

TEST_F(DemoResults, EnvelopesAndRegistrationFormsAsBefore) {
  forms::TEVE_PRNT envelopes(listServices, q("松濤寺"));
  show(envelopes);
  expectSameBothWays(envelopes, "FLO_MAST", QStringLiteral("FLO_NO"));
  forms::TMEB_PRNT forms(listServices, q("松濤寺"));
  show(forms);
  setTerm(forms, "FLO_NO1", "000001");
  setTerm(forms, "FLO_NO2", "999999");
  expectSameBothWays(forms, "FLO_MAST", QStringLiteral("FLO_NO"));
}

}  // namespace
