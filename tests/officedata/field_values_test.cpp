// Field values: what a write stores in the record, and what a read gives.
#include <gtest/gtest.h>

#include <cstring>

#include "TableTestSupport.h"
#include "compat/d4all.h"

using namespace cb4test;

namespace {

// Each column gives name, type, width and decimals. WIDE holds two bytes for each UTF-16 unit, so
// its 16 bytes take eight units. The widths set the limits that the tests below work against.
const systables::TableSpec kKinds{"KINDS",
                                  {{"NAME", 'C', 10, 0},
                                   {"QTY", 'N', 5, 0},
                                   {"PRICE", 'N', 6, 2},
                                   {"SMALL", 'N', 4, 0},
                                   {"FLAG", 'L', 1, 0},
                                   {"DAY", 'D', 8, 0},
                                   {"WIDE", 'W', 16, 0},
                                   {"INTV", 'I', 4, 0},
                                   {"DBL", 'B', 8, 2},
                                   {"CASH", 'Y', 8, 4},
                                   {"STAMP", 'T', 8, 0},
                                   {"NOTE", 'M', 10, 0}},
                                  {{"KINDS", "NAME", true, 0, 0}}};

// The bytes are taken as they lie in memory, which gives the low byte first on a little-endian
// machine.
std::string le32(std::int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

class FieldValues : public TableTest {
 protected:
  FieldValues() { systables::CreateTable(folder.path(), kKinds); }

  // Writes one value into a new row, posts it, and answers the stored bytes.
  std::string store(const char* field, const QVariant& value) {
    // The table is opened without a tag and closes on return. The rows therefore stay in file
    // order, and a caller can read the value back through a table of its own.
    auto t = open("KINDS");
    t->Append();
    t->FieldByName(QString::fromLatin1(field)).SetAsVariant(value);
    t->Post();
    return rawField(*t, field);
  }
};

}  // namespace

TEST_F(FieldValues, WriteStoresTheseBytesAndReadsBack) {
  struct Case {
    const char* field;
    QVariant written;
    std::string bytes;
    QVariant read;
  };
  // The stored form is the Julian day number followed by the milliseconds since midnight.
  // 13:45:07.250 gives ((13 * 60 + 45) * 60 + 7) * 1000 + 250 = 49507250.
  const QDateTime stamp(QDate(2024, 1, 5), QTime(13, 45, 7, 250));
  // Text is filled up with blanks on the right and cut at the width. Numbers are right-aligned
  // with the column's decimals. The value read back is the stored one, so -3.456 returns as -3.46
  // and the twelve letters return as ten.
  const std::vector<Case> cases = {
      {"NAME", QStringLiteral("ABC"), "ABC       ", QStringLiteral("ABC")},
      {"NAME", QStringLiteral("ABCDEFGHIJKL"), "ABCDEFGHIJ", QStringLiteral("ABCDEFGHIJ")},
      {"QTY", 12, "   12", 12.0},
      {"PRICE", 1.5, "  1.50", 1.5},
      {"PRICE", -3.456, " -3.46", -3.46},
      {"SMALL", 7, "   7", 7},
      {"FLAG", false, "F", false},
      {"FLAG", true, "T", true},
      {"DAY", QDate(2024, 1, 5), "20240105", QDate(2024, 1, 5)},
      {"WIDE", QStringLiteral("ABC"), std::string("A\0B\0C\0", 6) + std::string(10, '\0'),
       QStringLiteral("ABC")},
      {"INTV", -5, le32(-5), -5},
      {"DBL", 2.5,
       [] {
         const double v = 2.5;
         return std::string(reinterpret_cast<const char*>(&v), 8);
       }(),
       2.5},
      {"CASH", 12.3456,
       [] {
         // The amount is kept as a 64-bit whole number of ten-thousandths: 12.3456 * 10000 =
         // 123456.
         std::int64_t v = 123456;
         return std::string(reinterpret_cast<const char*>(&v), 8);
       }(),
       12.3456},
      {"STAMP", stamp,
       le32(static_cast<std::int32_t>(QDate(2024, 1, 5).toJulianDay())) +
           le32(((13 * 60 + 45) * 60 + 7) * 1000 + 250),
       stamp},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store(c.field, c.written), c.bytes)
        << c.field << " " << c.written.toString().toStdString();
    // A fresh table reads the value from the file and not from the buffer it was written in. Every
    // store adds one record, so the last record is the one just written.
    auto t = open("KINDS");
    t->Last();
    EXPECT_EQ(t->FieldByName(QString::fromLatin1(c.field)).AsVariant(), c.read) << c.field;
  }
}

TEST_F(FieldValues, BlankColumnsReadAsNull) {
  // Only NAME is given a value, so the other columns keep what a new record starts with.
  store("NAME", QStringLiteral("X"));
  auto t = open("KINDS");
  // INTV, DBL and CASH are not in this list. An INTV column, for one, has no null to be set to, as
  // the test on clearing shows.
  for (const char* name : {"QTY", "PRICE", "SMALL", "FLAG", "DAY", "WIDE", "STAMP", "NOTE"})
    EXPECT_TRUE(t->FieldByName(QString::fromLatin1(name)).IsNull()) << name;
  EXPECT_FALSE(t->FieldByName(QStringLiteral("NAME")).IsNull());
  t->Edit();
  // Clearing a text column fills it with blanks, and a column of blanks reads as null again.
  // Nothing in the record tells an empty text from a null.
  t->FieldByName(QStringLiteral("NAME")).Clear();
  t->Post();
  EXPECT_EQ(rawField(*t, "NAME"), std::string(10, ' '));
  EXPECT_TRUE(t->FieldByName(QStringLiteral("NAME")).IsNull());
}

TEST_F(FieldValues, NumbersThatDoNotFitAreRefusedNotCut) {
  auto t = open("KINDS");
  t->Append();
  // 123456 has six digits for five places and 12345 has five for four. 1000.5 needs the seven
  // characters "1000.50" in a width of six. In -12345 the sign takes a place as well, which makes
  // six for five.
  for (const auto& [field, value] : std::vector<std::pair<const char*, QVariant>>{
           {"QTY", 123456}, {"SMALL", 12345}, {"PRICE", 1000.5}, {"QTY", -12345}}) {
    EXPECT_EQ(errorOf([&] { t->FieldByName(QString::fromLatin1(field)).SetAsVariant(value); }),
              std::string("Invalid value for field '") + field + "'");
  }
  // The largest number that fills the width is accepted. The refusals before it left the row in
  // insert state, so it can still be posted.
  t->FieldByName(QStringLiteral("QTY")).SetAsInteger(99999);
  t->Post();
  EXPECT_EQ(rawField(*t, "QTY"), "99999");
  // A refused value leaves the column as it was, here blank.
  EXPECT_EQ(rawField(*t, "SMALL"), "    ");
}

TEST_F(FieldValues, ClearingABinaryColumnThatMayNotBeNull) {
  auto t = open("KINDS");
  t->Append();
  // The refusal is raised by Clear itself, before anything is posted, and the row can still be
  // worked on.
  EXPECT_EQ(errorOf([&] { t->FieldByName(QStringLiteral("INTV")).Clear(); }),
            "Invalid value for field 'INTV'");
  t->FieldByName(QStringLiteral("STAMP")).SetAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(1, 0)));
  t->FieldByName(QStringLiteral("STAMP")).Clear();  // a date-time is blanked instead
  t->Post();
  EXPECT_EQ(rawField(*t, "STAMP"), std::string(8, '\0'));
  EXPECT_TRUE(t->FieldByName(QStringLiteral("STAMP")).IsNull());
}

// The width counts Big5 bytes, not characters. Nine letters and a two-byte character need eleven
// bytes for ten places, so a blank takes the last place instead of half a character.
TEST_F(FieldValues, TextIsCutAtAWholeBig5Character) {
  auto t = open("KINDS");
  t->Append();
  // Nine ASCII letters and one two-byte character: the character does not fit.
  t->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("ABCDEFGHI信"));
  t->Post();
  EXPECT_EQ(rawField(*t, "NAME"), "ABCDEFGHI ");
  t->Edit();
  t->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("信徒"));
  t->Post();
  // Two characters take four bytes, and six blanks fill the rest.
  EXPECT_EQ(rawField(*t, "NAME"), "\xAB\x48\xAE\x7B      ");
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("信徒"));
}

TEST_F(FieldValues, LogicalLettersAndUnreadableDates) {
  // "Y" is stored as it is and must read as true, although the table itself writes "T".
  systables::AppendRows(folder.path(), "KINDS", {{{{"NAME", "A"}, {"FLAG", "Y"}}}});
  {
    // A date with month 13, put into the file behind the engine's checks.
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, folder.file("KINDS.DBF").c_str());
    // The record must be loaded before its bytes are changed, because f4ptr points into the record
    // buffer. The engine does not notice a plain memory copy, so d4changed has to mark the record
    // before it is written.
    d4go(d, 1);
    std::memcpy(f4ptr(d4field(d, "DAY")), "20241305", 8);
    d4changed(d, 1);
    d4write(d, -1);
    // This closes the engine's files before the table opens the same file through its own
    // connection.
    code4initUndo(cb);
  }
  auto t = open("KINDS");
  EXPECT_TRUE(t->FieldByName(QStringLiteral("FLAG")).AsBoolean());
  EXPECT_TRUE(t->FieldByName(QStringLiteral("DAY")).IsNull());
  t->Close();
  // The options are changed while the table is closed, and the reopened table reads the same bytes
  // under the new rule.
  t->SetOptions(data::toUseProductionIndex);
  t->Open();
  // Without the option it counts as a date, one that is none.
  EXPECT_FALSE(t->FieldByName(QStringLiteral("DAY")).IsNull());
  EXPECT_FALSE(t->FieldByName(QStringLiteral("DAY")).AsDate().isValid());
}

TEST_F(FieldValues, WritesOutsideEditStatesAndToReadOnlyFields) {
  store("NAME", QStringLiteral("A"));
  auto t = open("KINDS");
  // The table is in browse state after opening, so the state check refuses the write.
  EXPECT_EQ(
      errorOf([&] { t->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("B")); }),
      "Dataset not in edit or insert mode");
  t->FieldByName(QStringLiteral("NAME")).ReadOnly = true;
  // The table has to be in edit state here; otherwise the message about the state would come
  // instead of the one about the field.
  t->Edit();
  EXPECT_EQ(
      errorOf([&] { t->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("B")); }),
      "Field 'NAME' cannot be modified");
  t->Cancel();
}

TEST_F(FieldValues, MemoTextThroughTheBlobStream) {
  auto t = open("KINDS");
  t->Append();
  t->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("M"));
  t->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("第一行\r\nsecond line"));
  // The text can be read back as a value before it is posted.
  EXPECT_FALSE(t->FieldByName(QStringLiteral("NOTE")).IsNull());
  t->Post();
  // Closing and reopening makes sure that the text comes from the file and not from what the table
  // still holds.
  t->Close();
  t->Open();
  ds::Field& note = t->FieldByName(QStringLiteral("NOTE"));
  EXPECT_EQ(note.AsString(), QStringLiteral("第一行\r\nsecond line"));
  t->Edit();
  auto stream = t->CreateBlobStream(note, ds::BlobStreamMode::ReadWrite);
  // The stream is moved to its end so that the new byte is added behind the text and does not
  // overwrite its beginning.
  stream->Seek(0, ds::BlobStream::Origin::End);
  stream->WriteAll("!");
  // The stream is released before Post, and by then the field must be flagged as changed.
  stream.reset();
  EXPECT_TRUE(note.blobModified);
  t->Post();
  t->Close();
  t->Open();
  // The field is fetched anew after the reopening; the earlier reference is not used again.
  EXPECT_EQ(t->FieldByName(QStringLiteral("NOTE")).AsString(),
            QStringLiteral("第一行\r\nsecond line!"));
  {
    // A seek before the start stops at the start, from every origin.
    auto reader =
        t->CreateBlobStream(t->FieldByName(QStringLiteral("NOTE")), ds::BlobStreamMode::Read);
    // ReadAll moves the position away from the start, so the next seek really has to return to it.
    const std::string text = reader->ReadAll();
    std::string bytes(6, '\0');
    EXPECT_EQ(reader->Seek(-4, ds::BlobStream::Origin::Begin), 0);
    EXPECT_EQ(reader->Read(bytes.data(), 6), 6);
    EXPECT_EQ(bytes, text.substr(0, 6));
    // Six bytes have been read, so 100 back would be position -94. The seek stops at 0 and answers
    // the position it reached.
    EXPECT_EQ(reader->Seek(-100, ds::BlobStream::Origin::Current), 0);
    EXPECT_EQ(reader->Seek(-1000, ds::BlobStream::Origin::End), 0);
  }
  // The table is back in browse state after the reopening. A stream for writing is refused when it
  // is created, not at the first write.
  EXPECT_EQ(errorOf([&] {
              t->CreateBlobStream(t->FieldByName(QStringLiteral("NOTE")),
                                  ds::BlobStreamMode::Write);
            }),
            "Dataset not in edit or insert mode");
}

TEST_F(FieldValues, NoCharacterTranslationKeepsBytes) {
  auto t = open("KINDS", {}, data::toUseProductionIndex | data::toNoCharacterTranslation);
  t->Append();
  // 0xFE 0x80 is not a Big5 pair, since 0x80 cannot be a second byte. Such bytes could be lost on
  // the way through Unicode text, so with this option they must pass unchanged in both directions.
  t->FieldByName(QStringLiteral("NAME")).SetAsBytes("\xA4\xA4\xFE\x80");
  t->Post();
  EXPECT_EQ(rawField(*t, "NAME"), "\xA4\xA4\xFE\x80      ");
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME")).AsBytes(), "\xA4\xA4\xFE\x80");
}

// A grid row's text of a stored number, read straight from its bytes, is
// the dataset's own text of the value, whatever the bytes look like.
TEST_F(FieldValues, RowTextsOfStoredNumbersAreTheTextsOfTheirValues) {
  // Each pair fills PRICE with exactly six bytes and QTY with exactly five. They cover negative
  // zero, leading zeros, a detached sign, exponents, missing digits, stars, blanks and stray
  // letters.
  const std::vector<std::pair<const char*, const char*>> stored = {
      {"  1.50", "   12"}, {" -0.00", "-0012"}, {"  0.05", "00000"}, {" -0.50", "    0"},
      {"007.50", "-   1"}, {"  1.5 ", "  1.5"}, {"1.5e1 ", "  +12"}, {"  .50 ", "   1."},
      {"******", "*****"}, {"123456", "99999"}, {"      ", "     "}, {" 12.5x", " 1 2 "},
  };
  // Record 1 is where the reading starts; the numbers follow it.
  std::vector<systables::Row> rows(stored.size() + 1, systables::Row{{{"NAME", "A"}}});
  systables::AppendRows(folder.path(), "KINDS", rows);
  {
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, folder.file("KINDS.DBF").c_str());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // The first pair goes to record 2, because record 1 only marks the starting point.
      d4go(d, static_cast<long>(i) + 2);
      // The copies carry no closing zero byte; one more byte would run into the next column.
      std::memcpy(f4ptr(d4field(d, "PRICE")), stored[i].first, 6);
      std::memcpy(f4ptr(d4field(d, "QTY")), stored[i].second, 5);
      d4changed(d, 1);
      d4write(d, -1);
    }
    code4initUndo(cb);
  }
  auto t = open("KINDS");
  ds::Field& price = t->FieldByName(QStringLiteral("PRICE"));
  ds::Field& qty = t->FieldByName(QStringLiteral("QTY"));
  t->First();
  std::vector<RowTexts> texts;
  // Up to 100 rows are asked for and twelve come back, as the row of the bookmark is not among
  // them. The test must stop here on a wrong count, because the loop below indexes the texts.
  ASSERT_EQ(readRows(*t, t->GetBookmark(), true, 100, {&price, &qty}, texts),
            static_cast<int>(stored.size()));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(stored[i].first);
    // The move comes first, so the table stands on record i + 2 when it is compared with text i.
    t->Next();
    EXPECT_EQ(texts[i].texts[0], price.AsString());
    EXPECT_EQ(texts[i].texts[1], qty.AsString());
  }
}

namespace {

// Every field of the row shown reads as the text of its value, null where
// that is null.
void expectTextsOfTheirValues(data::TCB4Table& t, const std::string& where) {
  for (int i = 0; i < t.FieldCount(); ++i) {
    const ds::Field& f = t.Fields(i);
    const QString expected = ds::Field::TextOf(f.Value(), t.CodePage);
    const QString text = f.AsString();
    EXPECT_EQ(text, expected) << where << " " << f.FieldName().toStdString();
    EXPECT_EQ(text.isNull(), expected.isNull()) << where << " " << f.FieldName().toStdString();
  }
}

}  // namespace

// A field's text is read from the record's bytes; it must be the text of the
// value those bytes hold, for every kind and every odd byte.
TEST_F(FieldValues, EveryKindReadsAsTheTextOfItsValue) {
  const std::string zeros(16, '\0');
  // Each entry holds raw bytes for one record. Columns that are not named keep the blanks of the
  // appended record, and the last entry leaves the whole record so.
  const std::vector<std::vector<std::pair<const char*, std::string>>> records = {
      {{"NAME", "\xAB\x48\xAE\x7B  "},  // Big5
       {"QTY", "   12"},
       {"PRICE", "  1.50"},
       {"SMALL", "  -7"},
       {"FLAG", "T"},
       {"DAY", "20240105"},
       {"WIDE", std::string("A\0B\0 \0", 6) + zeros.substr(6)}},
      {{"NAME", std::string("AB\0CD", 5)},  // ends at the zero byte
       {"QTY", "-0012"},
       {"PRICE", " -0.00"},
       {"SMALL", " abc"},
       {"FLAG", "n"},
       {"DAY", "20241305"},  // no such month
       {"WIDE", std::string("A\0\0\0B\0", 6) + zeros.substr(6)}},
      {{"NAME", "\xFA\x40\xFF\xFF\x80"},  // user-defined, unmappable and lone bytes
       {"QTY", "1.5e1"},
       {"PRICE", "******"},
       {"FLAG", "?"},
       {"DAY", "2024"},
       {"WIDE", std::string("\xd5\x6c\x03\x67", 4) + zeros.substr(4)}},
      {},  // blank throughout
  };
  systables::AppendRows(folder.path(), "KINDS",
                        std::vector<systables::Row>(records.size(), systables::Row{}));
  {
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, folder.file("KINDS.DBF").c_str());
    for (std::size_t r = 0; r < records.size(); ++r) {
      d4go(d, static_cast<long>(r) + 1);
      for (const auto& [name, bytes] : records[r]) {
        FIELD4* f = d4field(d, name);
        // The column is blanked over its whole width first, so that nothing old remains behind
        // shorter bytes. The length of the copy is limited to the width, which keeps it from
        // running into the next column.
        std::memset(f4ptr(f), ' ', f4len(f));
        std::memcpy(f4ptr(f), bytes.data(), std::min<std::size_t>(bytes.size(), f4len(f)));
      }
      d4changed(d, 1);
      d4write(d, -1);
    }
    code4initUndo(cb);
  }
  {
    // The binary kinds and a memo, through the table.
    auto t = open("KINDS");
    // This becomes record 5. It gives the kinds that the byte table above leaves out.
    t->Append();
    t->FieldByName(QStringLiteral("INTV")).SetAsInteger(-5);
    t->FieldByName(QStringLiteral("DBL")).SetAsFloat(2.5);
    t->FieldByName(QStringLiteral("CASH")).SetAsFloat(12.3456);
    t->FieldByName(QStringLiteral("STAMP"))
        .SetAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 7, 250)));
    t->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("第一行"));
    t->Post();
  }
  // The month 13 date is null under the first set of options and an invalid date under the second.
  // Text and value must agree under both.
  for (const int options : {data::toUseProductionIndex | data::toInvalidDatesAsNull,
                            static_cast<int>(data::toUseProductionIndex)}) {
    auto t = open("KINDS", {}, static_cast<data::TCB4TableOptions>(options));
    int row = 0;
    for (t->First(); !t->Eof(); t->Next())
      expectTextsOfTheirValues(*t, "row " + std::to_string(++row));
  }
  auto t = open("KINDS");
  ds::Field& name = t->FieldByName(QStringLiteral("NAME"));
  ds::Field& wide = t->FieldByName(QStringLiteral("WIDE"));
  EXPECT_EQ(name.AsString(), QStringLiteral("信徒"));
  // The blank and the zero units behind the letters do not belong to the text.
  EXPECT_EQ(wide.AsString(), QStringLiteral("AB"));
  t->Next();
  EXPECT_EQ(name.AsString(), QStringLiteral("AB"));
  // A wide text keeps a zero between its characters, while NAME in the same record ends at its
  // zero byte.
  EXPECT_EQ(wide.AsString(), QString::fromUtf16(u"A\0B", 3));
  t->Next();
  // Wide characters are stored low byte first: D5 6C is U+6CD5 and 03 67 is U+6703.
  EXPECT_EQ(wide.AsString(), QStringLiteral("法會"));
  t->Next();
  EXPECT_TRUE(name.AsString().isNull());
  EXPECT_TRUE(wide.AsString().isNull());
  // The texts follow the record the state reads: an edited row, a key, a
  // record a filter is shown.
  t->First();
  t->Edit();
  name.SetAsString(QStringLiteral("改"));
  EXPECT_EQ(name.AsString(), QStringLiteral("改"));
  expectTextsOfTheirValues(*t, "edit");
  // The changed name is dropped, so the filter part below still finds the stored text in record 1.
  t->Cancel();
  // The key has values of its own, apart from the record shown, and the text must come from there
  // until Cancel leaves this state.
  t->SetKey();
  name.SetAsString(QStringLiteral("KEY"));
  EXPECT_EQ(name.AsString(), QStringLiteral("KEY"));
  expectTextsOfTheirValues(*t, "key");
  t->Cancel();
  std::vector<QString> filtered;
  // The handler runs for a record that is still being tested, and its fields must read that
  // record. It leaves the accept flag as it was passed.
  t->OnFilterRecord = [&](ds::DataSet& d, bool&) {
    filtered.push_back(d.FieldByName(QStringLiteral("NAME")).AsString());
    expectTextsOfTheirValues(static_cast<data::TCB4Table&>(d), "filter");
  };
  t->SetFiltered(true);
  t->First();
  // An empty list would mean that the filter never ran, and front() must not be called on it.
  ASSERT_FALSE(filtered.empty());
  EXPECT_EQ(filtered.front(), QStringLiteral("信徒"));
}
