// Tab-separated export and import of the open table: a 100,000-record
// round trip compared field by field, the file's layout, the lines an
// import reads and refuses, and the keyed import that updates in place.
#include <QFile>

#include "ImportRun.h"
#include "ScopeTestSupport.h"
#include "TagCheck.h"
#include "TextTransfer.h"
#include "TransferFixtures.h"

using namespace scopetest;
using dbscope::ScopeTable;
using dbscope::TextImportCount;
using dbscope::TextTransfer;

namespace {

// Rows depend on nothing but their number, so a test can work out what a record must hold: record
// n is made from i = n - 1.
std::vector<systables::Row> tranRows(int count) {
  std::vector<systables::Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    char code[16];
    // Multiplying modulo the prime 1000003 scatters the codes without repeating any below that
    // many rows: i = 126 gives 00997794 and i = 127 gives 00005710. Index keys thus arrive out of
    // order. The product fits an int up to about 271,000 rows.
    std::snprintf(code, sizeof code, "%08d", (i * 7919) % 1000003);
    char day[16];
    // The day stops at 28, so every combination of month and year is a real date.
    std::snprintf(day, sizeof day, "%04d%02d%02d", 1950 + i % 70, 1 + i % 12, 1 + i % 28);
    // The remainders mix the awkward cases: QTY is empty in every tenth row, DAY in every
    // eleventh, and CNT is negative for the first 500. The decimals are not padded, so i = 5 gives
    // "5.5", which means 5.50 and not 5.05.
    systables::Row r{
        {{"CODE", code},
         {"NAME", "名冊" + std::to_string(i) + (i % 3 ? "王" : "")},
         {"QTY", i % 10 == 0 ? "" : std::to_string(i % 5000) + "." + std::to_string(i % 100)},
         {"CNT", std::to_string(i - 500)},
         {"DAY", i % 11 == 0 ? "" : day},
         {"OK", i % 2 ? "T" : "F"},
         {"WIDE", "寬" + std::to_string(i)},
         {"NOTE", "備註" + std::to_string(i)}}};
    // Rows 5, 102, 199 and so on are deleted, which spreads the marks over the whole table.
    r.deleted = i % 97 == 5;
    rows.push_back(r);
  }
  return rows;
}

// The rows appended under the append lock: a bulk load, not a record at a
// time.
void appendBulk(const std::string& file, const std::vector<systables::Row>& rows) {
  CODE4* cb = code4initP();
  DATA4* d = d4open(cb, file.c_str());
  ASSERT_NE(d, nullptr);
  // Taken once before the loop, so that the lock is not sought again for every record.
  ASSERT_EQ(d4lockAppend(d), 0);
  for (const systables::Row& row : rows) {
    d4appendStart(d, 0);
    for (const auto& [name, value] : row.values) {
      FIELD4* f = d4field(d, name.c_str());
      // Wide fields take UTF-16 and memo fields need the memo call. The rest, numbers and dates
      // included, are given as text in code page 950.
      if (f4type(f) == 'W')
        f4assignUnicode(f, QString::fromStdString(value).toStdU16String().c_str());
      else if (f4type(f) == 'M')
        f4memoAssign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      else
        f4assign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
    }
    // The mark is set in the record buffer before the append, so it reaches the file together with
    // the record.
    if (row.deleted) d4delete(d);
    ASSERT_EQ(d4append(d), 0);
  }
  d4close(d);
  code4initUndo(cb);
}

// The stored bytes of a record's field and its deletion mark.
struct Stored {
  // The reader has an engine of its own, apart from the table under test, so it takes its data
  // from the file and not from that table's buffers.
  CODE4* cb = code4initP();
  DATA4* d = nullptr;
  explicit Stored(const std::string& file) {
    // Set before the open, because the setting applies to files opened after it.
    code4readOnly(cb, 1);
    d = d4open(cb, file.c_str());
  }
  ~Stored() {
    if (d) d4close(d);
    code4initUndo(cb);
  }
  long count() { return d4recCount(d); }
  // Reads the record buffer, so the caller has to go to a record first. The field's bytes have no
  // terminator there, which is why the length is passed.
  std::string bytes(const char* field) {
    FIELD4* f = d4field(d, field);
    return std::string(f4ptr(f), f4len(f));
  }
};

// The literals in this source are UTF-8 while the text files and the stored character fields use
// code page 950, so expected bytes are converted first.
std::string big5(const char* utf8) {
  return xb::codepage::fromUtf8(utf8, xb::CodePageId::Cp950);
}

// BEGIN and END are set on the first and last record of the order in force, so a tag has to be
// chosen beforehand. The table is left on the last record.
void markAll(ScopeTable& s) {
  s.Table.First();
  s.MarkBegin();
  s.Table.Last();
  s.MarkEnd();
}

std::string fileText(const QString& path) {
  // Opened without text mode, so that CR LF pairs remain visible to the comparisons.
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll().toStdString();
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete when an
  // import opens it. Binary mode keeps the line ends exactly as the test wrote them.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Count records of the copy, from its first, against the source's from
// firstSource: every field the text carries, the deletion mark, no memo.
void expectSameRecords(const std::string& source, long firstSource, const std::string& copy,
                       long count) {
  Stored a(source), b(copy);
  // Checked first and fatally, since the loop below goes to records up to count in the copy.
  ASSERT_EQ(d4recCount(b.d), count);
  int differences = 0;
  // Stops soon after five differences. A systematic fault in 100,000 records would otherwise bury
  // the report.
  for (long r = 1; r <= count && differences < 5; ++r) {
    // With firstSource 10001, record 1 of the copy is held against source record 10001 and record
    // 2 against 10002.
    d4go(a.d, firstSource + r - 1);
    d4go(b.d, r);
    for (const char* f : {"CODE", "NAME", "QTY", "CNT", "DAY", "OK", "WIDE"}) {
      if (a.bytes(f) != b.bytes(f)) {
        ++differences;
        ADD_FAILURE() << "record " << r << " field " << f;
      }
    }
    if (d4deleted(a.d) != d4deleted(b.d)) {
      ++differences;
      ADD_FAILURE() << "record " << r << " deletion mark";
    }
    // Memos are not carried by the text file.
    EXPECT_EQ(std::string(f4memoStr(d4field(b.d, "NOTE"))), "");
  }
}

TEST(TextTransfer, HundredThousandRecordsComeBackFieldByField) {
  offscreenApp();
  cb4test::TempFolder folder;
  constexpr int kRecords = 100000;
  systables::CreateTable(folder.path(), tranSpec("TRAN_MAST"));
  appendBulk(folder.file("TRAN_MAST.DBF"), tranRows(kRecords));
  systables::CreateTable(folder.path(), tranSpec("TRAN_COPY"));

  const QString text = QString::fromStdString(folder.file("TRAN_MAST.txt"));
  {
    ScopeTable source;
    source.Open(QString::fromStdString(folder.file("TRAN_MAST.DBF")));
    // No tag is chosen, so the export walks in record order. The comparison below relies on that,
    // because it pairs records by number.
    markAll(source);
    TextTransfer(source).Export(text);
  }
  // Declared outside the block so that the counts outlive the table, which has to be closed before
  // its file is compared.
  TextImportCount count;
  {
    ScopeTable copy;
    copy.Open(QString::fromStdString(folder.file("TRAN_COPY.DBF")));
    TextTransfer(copy).Import(text, false, count);
  }
  EXPECT_EQ(count.added, kRecords);
  EXPECT_EQ(count.updated, 0);

  expectSameRecords(folder.file("TRAN_MAST.DBF"), 1, folder.file("TRAN_COPY.DBF"), kRecords);
  EXPECT_EQ(tagFaults(folder.file("TRAN_COPY.DBF")), "");
}

// The clipboard's text of the marked records, kept as a text file, reads
// back as the records it came from.
TEST(TextTransfer, MarkedRecordsComeBackThroughTheClipboardText) {
  offscreenApp();
  cb4test::TempFolder folder;
  systables::CreateTable(folder.path(), tranSpec("TRAN_MAST"));
  appendBulk(folder.file("TRAN_MAST.DBF"), tranRows(30000));
  systables::CreateTable(folder.path(), tranSpec("TRAN_COPY"));
  const std::string text = folder.file("CLIP.txt");
  {
    ScopeTable source;
    source.Open(QString::fromStdString(folder.file("TRAN_MAST.DBF")));
    source.GoToPhysical(10001);
    source.MarkBegin();
    // Both ends belong to the range: 10001 to 20000 is 10,000 records.
    source.GoToPhysical(20000);
    source.MarkEnd();
    // The clipboard text is UTF-16, but an import reads code page 950, so the text has to be
    // converted before it can stand in for an exported file.
    writeFile(text, xb::codepage::fromUtf16(TextTransfer(source).ClipText().toStdU16String(),
                                            xb::CodePageId::Cp950));
  }
  TextImportCount count;
  {
    ScopeTable copy;
    copy.Open(QString::fromStdString(folder.file("TRAN_COPY.DBF")));
    TextTransfer(copy).Import(QString::fromStdString(text), false, count);
  }
  EXPECT_EQ(count.added, 10000);
  expectSameRecords(folder.file("TRAN_MAST.DBF"), 10001, folder.file("TRAN_COPY.DBF"), 10000);
  EXPECT_EQ(tagFaults(folder.file("TRAN_COPY.DBF")), "");
}

TEST(TextTransfer, ExportLayoutAndRecordNumbers) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  ScopeTable s;
  s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  TextTransfer t(s);
  const QString out = t.FileIn(QString::fromStdString(folder.path()));
  EXPECT_TRUE(out.endsWith(q("/ITEM_MAST.txt")));

  // One marked record, a text holding a TAB, the chosen columns only.
  s.ChooseTag(q("ITEM_CODE"));
  s.Table.First();
  s.Table.Edit();
  s.Table.FieldByName(q("NAME")).SetAsString(q("A\tB"));
  s.Table.Post();
  s.MarkBegin();
  // BEGIN and END on the same record mark just that one.
  s.MarkEnd();
  t.Columns = {q("CODE"), q("NAME"), q("QTY"), q("HAD_TRA")};
  // A heading replaces the field name in the first line. Columns without one, such as QTY, keep
  // their field name.
  t.Headings = {{q("NAME"), q("名稱")}};
  t.Export(out);
  // A value holding a TAB would shift the columns after it, so the whole text is written as "?",
  // not just the TAB. The number keeps its stored width, and lines end with a TAB before CR LF.
  EXPECT_EQ(fileText(out), "Deleted\tCODE\t" + big5("名稱") +
                               "\tQTY\tHAD_TRA\t\r\n"
                               "\t1000\t?\t   10.50\tX\t\r\n");
  EXPECT_EQ(s.Table.FieldByName(q("CODE")).AsString(), q("1000"));

  // END before BEGIN in the current order: from BEGIN to the end.
  s.Table.Last();
  s.MarkBegin();  // 9000
  s.Table.First();
  s.MarkEnd();  // 1000
  t.ExportRecNos(out);
  // 9000 is the last code in tag order, so going from BEGIN to the end writes record 4 alone.
  EXPECT_EQ(fileText(out), "4\t\r\n");

  // Natural order: numbers with the deletion mark of 3000 (record 3).
  s.NaturalOrder();
  s.GoToPhysical(2);
  s.MarkBegin();
  s.GoToPhysical(4);
  s.MarkEnd();
  t.ExportRecNos(out);
  EXPECT_EQ(fileText(out), "2\t\r\n3\t1\r\n4\t\r\n");
  // The table stood on record 4 when the export began and is on record 2 afterwards: the walk
  // returns to the BEGIN record, not to where the user was.
  EXPECT_EQ(s.PhysicalRecNo(), 2);
}

// Records the table hides are not written, in tag order as in natural
// order, and an edit still open is posted before the walk.
TEST(TextTransfer, ExportWritesWhatTheTableShowsAfterItsPendingEdit) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  ScopeTable s;
  // Set before the open, so the table hides deleted records from the start.
  s.ShowDeleted = false;
  s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  TextTransfer t(s);
  const QString out = t.FileIn(QString::fromStdString(folder.path()));
  s.ChooseTag(q("ITEM_CODE"));
  markAll(s);
  t.ExportRecNos(out);
  // Eight of the nine records appear, in the order of their codes. Record 3, the deleted 3000, is
  // missing although it lies between the marks.
  EXPECT_EQ(fileText(out), "2\t\r\n5\t\r\n8\t\r\n1\t\r\n6\t\r\n9\t\r\n7\t\r\n4\t\r\n");
  EXPECT_EQ(s.PhysicalRecNo(), 2);

  s.NaturalOrder();
  s.GoToPhysical(2);
  s.MarkBegin();
  s.GoToPhysical(4);
  s.MarkEnd();
  // Setting END left the table on record 4, so the edit has to go back to a record inside the
  // marked range.
  s.GoToPhysical(2);
  s.Table.Edit();
  s.Table.FieldByName(q("NAME")).SetAsString(q("EDITED"));
  t.Columns = {q("CODE"), q("NAME")};
  t.Export(out);
  // Record 3 lies between the marks but is hidden, so 9000 follows 1000 directly. The new name
  // appears although the test never posted it.
  EXPECT_EQ(fileText(out), "Deleted\tCODE\tNAME\t\r\n\t1000\tEDITED\t\r\n\t9000\tN9000\t\r\n");
  EXPECT_EQ(storedField(folder.file("ITEM_MAST.DBF"), 2, "NAME"), "EDITED");
}

TEST(TextTransfer, ImportReadsLinesAndRefusesWhatIsNotItsFile) {
  offscreenApp();
  // Longer than 4096 bytes, so a reader with a fixed line buffer of that size would break the line
  // into several records.
  const std::string longValue(5000, 'x');
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // "" when the import runs
    int added;
    // Record 10 (the first added) as CODE, NAME, QTY, deletion mark.
    const char* code;
    const char* nameField;
    const char* qty;
    bool deleted;
  };
  // Case matters for the first heading, where "DELETED" is refused, but not for the closing END.
  // Unknown columns such as FOO are passed over as long as at least one column belongs to the
  // table.
  const Case cases[] = {
      {"plain line", "Deleted\tCODE\tNAME\tQTY\t\r\n\tA001\tNEW\t 3.25\t\r\n", "", 1, "A001", "NEW",
       "    3.25", false},
      {"LF only, no final TAB", "Deleted\tCODE\tNAME\n\tA002\tLF\n", "", 1, "A002", "LF", "",
       false},
      {"deleted line", "Deleted\tCODE\t\r\n*\tA003\t\r\n", "", 1, "A003", "", "", true},
      {"END in any case stops", "Deleted\tCODE\t\r\n\tA004\t\r\neNd\t\r\n\tA005\t\r\n", "", 1,
       "A004", "", "", false},
      {"line over 4096 bytes stays one record",
       "Deleted\tFOO\tCODE\tNAME\t\r\n\t" + longValue + "\tA006\tLONG\t\r\n\t\tA007\t\t\r\n", "", 2,
       "A006", "LONG", "", false},
      {"a refused value leaves the field, the line goes on",
       "Deleted\tQTY\tCODE\t\r\n\tabc\tA008\t\r\n", "", 1, "A008", "", "", false},
      {"first column not Deleted", "DELETED\tCODE\t\r\n\tA009\t\r\n", "來源檔案格式不符！", 0, "",
       "", "", false},
      {"no column the table has", "Deleted\tFOO\tBAR\t\r\n\tx\ty\t\r\n",
       "來源檔案沒有資料表的欄位，未匯入任何資料。", 0, "", "", "", false},
      {"empty file", "", "來源檔案格式不符！", 0, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb4test::TempFolder folder;
    makeItems(folder.path());
    writeFile(folder.file("IN.txt"), c.text);
    TextImportCount count;
    std::string error;
    {
      ScopeTable s;
      s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
      error = failure([&] {
        TextTransfer(s).Import(QString::fromStdString(folder.file("IN.txt")), false, count);
      });
    }
    // failure gives an empty text when nothing was thrown, so this one comparison serves both the
    // accepted and the refused files.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(count.added, c.added);
    const std::string file = folder.file("ITEM_MAST.DBF");
    EXPECT_EQ(Stored(file).count(), 9 + c.added);
    // A refused file adds nothing, so there is no record 10 to read. Where two records are added,
    // the second is checked through the count alone.
    if (c.added > 0) {
      EXPECT_EQ(storedField(file, 10, "CODE"), c.code);
      EXPECT_EQ(storedField(file, 10, "NAME"), c.nameField);
      EXPECT_EQ(storedField(file, 10, "QTY"), c.qty);
      EXPECT_EQ(storedDeleted(file, 10), c.deleted);
    }
    EXPECT_EQ(tagFaults(file), "");
  }
}

// The import as the field setters alone take a file: each line read and
// split as a byte array, each value set from its bytes (text fields) or
// its text (the others).
void importThroughSetters(ScopeTable& scope, const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto split = [](QByteArray line) {
    // Cutting at the first CR drops the LF after it as well, so the next step matters just for
    // lines that end in a bare LF. Text after a CR inside a line is lost: "mid", CR, "1.5" leaves
    // "mid".
    if (const qsizetype cr = line.indexOf('\r'); cr >= 0) line.truncate(cr);
    if (line.endsWith('\n')) line.chop(1);
    return line.split('\t');
  };
  auto text = [](const QByteArray& bytes) {
    return QString::fromStdU16String(
        xb::codepage::toUtf16(bytes.toStdString(), xb::CodePageId::Cp950));
  };
  const QList<QByteArray> header = split(file.readLine());
  // The pointers start as null. Slot 0, the deletion column, stays null, and a heading the table
  // does not know leaves null too, which the fill below skips.
  std::vector<ds::Field*> fields(static_cast<std::size_t>(header.size()));
  for (qsizetype i = 1; i < header.size(); ++i)
    fields[static_cast<std::size_t>(i)] = scope.Table.FindField(text(header[i]));
  dbscope::ImportRun run(scope, false);
  TextImportCount count;
  run.Begin();
  while (!file.atEnd()) {
    const QList<QByteArray> values = split(file.readLine());
    // An empty line still splits into one empty column, so looking at the first value is valid for
    // every line.
    if (values[0].toUpper() == "END") break;
    if (values.size() == 1 && values[0].isEmpty()) continue;
    // The values are captured by reference, so the run has to call this while the current line is
    // still in scope.
    auto fill = [&] {
      // Bounded by both lists: a short line such as A008 leaves its remaining fields unset, and
      // the surplus columns of A009 are ignored.
      for (qsizetype i = 1; i < values.size() && i < header.size(); ++i) {
        ds::Field* f = fields[static_cast<std::size_t>(i)];
        if (f == nullptr) continue;
        // The try stands inside the loop, so a refused value costs that one field and the columns
        // after it are still set.
        try {
          if (f->DataType() == ds::FieldType::String)
            f->SetAsBytes(values[i].toStdString());
          else
            f->SetAsString(text(values[i]));
        } catch (const std::exception&) {
        }
      }
    };
    // The run was made without a key, so the key callback has nothing to offer and returns an
    // empty text.
    run.Record([](int) { return QString(); }, fill, values[0] == "*", count);
  }
  run.End();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines whose values each field reads its own way: quotes and TABs inside
// quotes (taken as they stand), Big5 text cut at the field's width, empty
// and missing values, numbers, integers, dates and logicals plain and not,
// refused ones, deletion marks and the lines that are no record.
TEST(TextTransfer, ImportWritesTheBytesTheFieldSettersWrite) {
  offscreenApp();
  // One byte and twelve two-byte characters make 25 bytes, more than NAME holds. The odd first
  // byte puts the field's limit in the middle of a character, which shows whether the cut leaves
  // half of one behind.
  const std::string twelveNames = [] {
    std::string s = "x";
    for (int i = 0; i < 12; ++i) s += big5("名");
    return s;
  }();
  // Quotes do not protect a TAB. In A002 the name becomes "a with its opening quote, QTY is
  // offered b with the closing one, and the later values move one column to the right.
  const std::vector<std::string> lines = {
      "Deleted\tCODE\tNAME\tQTY\tCNT\tDAY\tOK\tWIDE\tNOSUCH\t\r\n",
      "\tA001\t\"quoted\"\t 3.25\t-500\t2024-02-29\tT\t" + big5("寬") + "\tx\t\r\n",
      "\tA002\t\"a\tb\"\t-0.5\t0\t20240229\tF\t\t\r\n",
      "\tA003\t" + twelveNames + "\t0.125\t2147483647\t2023-02-29\ty\tw\t\r\n",
      "\tA004\t" + big5("名冊名冊名冊名冊名冊") + "\t007\t2147483648\t0000-01-01\tx\t\t\r\n",
      "\tA005\tabc\xA6\t1e3\t+7\t1999-1-5\t\t\t\r\n",
      "\tA006\t\t12345678.999\t12.5\t2024-02-29T10:00\tN\t\t\r\n",
      "*\tA007\t  lead  \t  -12.345  \t0012\t  2024-02-29  \tTRUE\t\t\r\n",
      "\tA008\tshort\r\n",
      "\tA009\tmore\t9007199254740993\t-2147483648\tabcd-ef-gh\tF\tw\textra\tcolumns\r\n",
      "\tA010\tdots\t5.\t-\t20241301\tT\t\t\r\n",
      "\tA011\tdots\t.5\t--1\t19000101\tT\t\t\r\n",
      "\tA012\tplus\t+5\t 42 \t99991231\tT\t\t\r\n",
      "\tA013\tlong\t1234567.005\t7\t00010101\tT\t\t\r\n",
      "\tA014\tminus zero\t-0\t-0\t2000-02-29\tT\t\t\r\n",
      "\tA015\tcr\tmid\r1.5\t3\t\tT\t\t\r\n",
      "\tA016\tLF only\t2.5\t4\t2001-01-01\tF\n",
      "\r\n",
      "\tA017\tnot a number\tabc\tabc\t2001-13-01\tZ\t\t\r\n",
      "*\tA018\tdeleted\t\t\t\t\t\t\r\n",
      "\tA019\tno final LF\t99999999.99\t-99\t20010101\tT",
  };
  for (const bool endLine : {false, true}) {
    SCOPED_TRACE(endLine ? "END stops the file" : "to the file's end");
    cb4test::TempFolder folder;
    systables::CreateTable(folder.path(), tranSpec("TRAN_A"));
    systables::CreateTable(folder.path(), tranSpec("TRAN_B"));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (endLine && i == 10) text += "End\t\r\n";
      text += lines[i];
    }
    writeFile(folder.file("IN.txt"), text);
    const QString in = QString::fromStdString(folder.file("IN.txt"));
    TextImportCount count;
    {
      ScopeTable s;
      s.Open(QString::fromStdString(folder.file("TRAN_A.DBF")));
      TextTransfer(s).Import(in, false, count);
    }
    {
      ScopeTable s;
      s.Open(QString::fromStdString(folder.file("TRAN_B.DBF")));
      importThroughSetters(s, in);
    }
    // Of the 21 lines one is the heading and one is blank, which leaves 19 records, or 9 when END
    // comes first.
    EXPECT_EQ(count.added, endLine ? 9 : 19);
    EXPECT_EQ(Stored(folder.file("TRAN_A.DBF")).count(), count.added);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(fileBytes(folder.file("TRAN_A.DBF")) == fileBytes(folder.file("TRAN_B.DBF")));
    // The index files must match byte for byte too, so both ways of importing have to build the
    // same pages and not merely the same key order.
    EXPECT_TRUE(fileBytes(folder.file("TRAN_A.CDX")) == fileBytes(folder.file("TRAN_B.CDX")));
    EXPECT_EQ(tagFaults(folder.file("TRAN_A.DBF")), "");
    // The values went in, not only alike.
    const std::string a = folder.file("TRAN_A.DBF");
    // Two byte-identical files could both be empty of values, so a few are checked outright. The
    // leading blank of " 3.25" is replaced by the field's own padding.
    EXPECT_EQ(storedBytes(a, 1, "QTY"), "      3.25");
    EXPECT_EQ(storedBytes(a, 1, "DAY"), "20240229");
    // x and nine characters fill 19 bytes. The tenth character would need two more, so the last
    // byte is a blank.
    EXPECT_EQ(storedBytes(a, 3, "NAME"), twelveNames.substr(0, 19) + " ");
  }
}

TEST(TextTransfer, TheTablesOwnFilesAreRefused) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const auto before = folderBytes(folder.path());
  ScopeTable s;
  s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  // The index file belongs to the open table as much as the data file does. The message is the one
  // for own files and not the one for a wrong format, so the file's identity is judged before its
  // content.
  for (const char* own : {"ITEM_MAST.DBF", "ITEM_MAST.CDX"}) {
    SCOPED_TRACE(own);
    TextImportCount count;
    EXPECT_EQ(failure([&] {
                TextTransfer(s).Import(QString::fromStdString(folder.file(own)), false, count);
              }),
              "不能匯入開啟中資料表自己的檔案！");
  }
  s.Close();
  EXPECT_EQ(folderBytes(folder.path()), before);
}

TEST(TextTransfer, KeyedImportUpdatesInPlaceAndKeepsWhatTheFileLacks) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeTable s;
  s.Open(QString::fromStdString(file));
  const QString in = QString::fromStdString(folder.file("IN.txt"));
  TextImportCount count;

  // The heading is written "code" in lower case and still has to find the field CODE, both for the
  // values and for the key.
  writeFile(folder.file("IN.txt"),
            "Deleted\tcode\tNAME\t\r\n\t1000\tRENAMED\t\r\n*\tB100\tADDED\t\r\n");
  EXPECT_EQ(failure([&] { TextTransfer(s).Import(in, true, count); }), "索引檔尚未選取！");

  s.ChooseEntry(static_cast<int>(s.IndexEntries().indexOf(q("CODE"))));
  ASSERT_EQ(s.SelectedEntry() >= 0, true);
  TextTransfer(s).Import(in, true, count);
  EXPECT_EQ(count.updated, 1);
  EXPECT_EQ(count.added, 1);
  // Record 2 holds 1000: renamed, its quantity and date as they were.
  EXPECT_EQ(storedField(file, 2, "NAME"), "RENAMED");
  // The file has no QTY column, so an update must leave the old quantity instead of blanking it.
  EXPECT_EQ(storedField(file, 2, "QTY"), "   10.50");
  EXPECT_EQ(storedField(file, 2, "DAY"), "20240102");
  EXPECT_EQ(storedField(file, 10, "CODE"), "B100");
  EXPECT_TRUE(storedDeleted(file, 10));

  // The index on CODE is still chosen, but this file cannot supply that key, so the import has
  // nothing to match its line with and refuses.
  writeFile(folder.file("IN.txt"), "Deleted\tNAME\t\r\n\tX\t\r\n");
  EXPECT_EQ(failure([&] { TextTransfer(s).Import(in, true, count); }), "KEY Field不存在。CODE");
  s.Close();
  EXPECT_EQ(tagFaults(file), "");
}

TEST(TextTransfer, KeyedImportOfItsOwnExportChangesNothingAndKeepsMemos) {
  offscreenApp();
  cb4test::TempFolder folder;
  systables::CreateTable(folder.path(), tranSpec("TRAN_MAST"));
  systables::AppendRows(folder.path(), "TRAN_MAST", tranRows(50));
  const std::string file = folder.file("TRAN_MAST.DBF");
  const QString text = QString::fromStdString(folder.file("TRAN_MAST.txt"));
  ScopeTable s;
  s.Open(QString::fromStdString(file));
  s.ChooseEntry(static_cast<int>(s.IndexEntries().indexOf(q("CODE"))));
  markAll(s);
  TextTransfer(s).Export(text);
  TextImportCount count;
  // The import goes into the table that produced the text, still open. The codes of the 50 rows
  // are all different, so a line can match no record but its own.
  TextTransfer(s).Import(text, true, count);
  s.Close();
  EXPECT_EQ(count.updated, 50);
  EXPECT_EQ(count.added, 0);
  Stored st(file);
  EXPECT_EQ(d4recCount(st.d), 50);
  d4go(st.d, 7);
  // Record 7 was made from i = 6. The text file carries no memo, so a note that is still there
  // shows that the update did not clear what it could not read.
  EXPECT_EQ(std::string(f4memoStr(d4field(st.d, "NOTE"))), big5("備註6"));
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace

namespace {

TEST(TextTransfer, TheWindowsActionsWriteAndReadTheTablesTextFile) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  // Called by hand, so that the enabled state is up to date before it is looked at.
  w->UpdateActions();
  EXPECT_FALSE(w->Actions.value(q("A_TEXTOUT"))->isEnabled());  // no marks yet
  markAll(w->Scope);
  w->Run(q("A_TEXTOUT"));
  const QString text = QString::fromStdString(folder.file("ITEM_MAST.txt"));
  EXPECT_EQ(w.lastLog(), q("文字檔轉出完成。") + text);
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);

  w->Services.ChooseFile = [&](const QString&, const QString&) { return text; };
  w->Run(q("A_TEXTIN"));
  EXPECT_EQ(w.messages.value(0), q("共加入9筆！"));
  // The unkeyed import appends the table's own nine records once more, so it now holds each code
  // twice.
  EXPECT_EQ(Stored(folder.file("ITEM_MAST.DBF")).count(), 18);

  w->Run(q("A_TEXTIN2"));
  EXPECT_EQ(w.lastLog(), q("索引檔尚未選取！"));
  w->ComboBox1Change(static_cast<int>(w->Scope.IndexEntries().indexOf(q("CODE"))));
  w->Run(q("A_TEXTIN2"));
  // Nine and not eighteen: the count follows the lines of the file, although every code is now in
  // two records.
  EXPECT_EQ(w.lastLog(), q("TXT匯入共加入0筆！ 更新9筆"));

  // A file that is not an export: the count is still told, then the error.
  writeFile(folder.file("BAD.txt"), "CODE\t\r\n");
  w->Services.ChooseFile = [&](const QString&, const QString&) {
    return QString::fromStdString(folder.file("BAD.txt"));
  };
  // Cleared so that the first message below comes from this run and not from the earlier import.
  w.messages.clear();
  w->Run(q("A_TEXTIN"));
  EXPECT_EQ(w.messages.value(0), q("共加入0筆！"));
  EXPECT_EQ(w.lastLog(), q("來源檔案格式不符！"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
  // Closed before the tags are checked, so the check reads the finished files.
  w->CloseTable();
  EXPECT_EQ(tagFaults(folder.file("ITEM_MAST.DBF")), "");
}

}  // namespace
