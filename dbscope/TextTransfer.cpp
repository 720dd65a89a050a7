/*
 * Moves records between the open table and tab-separated text. On the way out, Export,
 * ExportRecNos and ClipText share walk(), which steps through the marked records while a callback
 * appends one line for each from the engine's current record. On the way in, Import matches the
 * header's names to fields, then passes each line to ImportRun as a key reader and a field filler.
 * The two directions meet in the header: Export writes "Deleted" as its first heading, and Import
 * refuses a file without it.
 */
#include "TextTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "TextLines.h"
#include "TextValues.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "dataset/ScopeExit.h"
#include "xbase/CodePage.h"
#include "xbase/Date.h"

namespace dbscope {

namespace {

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// A field as the file carries it: the engine's type letter and size.
struct Column {
  ds::Field* field = nullptr;
  FIELD4* engine = nullptr;
  // Stays blank when the engine has no field of that name; carried() then refuses the column.
  char type = ' ';
  int width = 0;
  int decimals = 0;
};

bool carried(char type) {
  switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'I':
    case 'D':
    case 'L':
    case 'W':
      return true;
    default:
      return false;  // memos, binaries, pictures
  }
}

Column columnOf(ScopeTable& scope, ds::Field* field) {
  Column c;
  c.field = field;
  c.engine = d4field(scope.Table.Handle(), field->FieldName().toUtf8().constData());
  if (c.engine != nullptr) {
    c.type = static_cast<char>(f4type(c.engine));
    c.width = static_cast<int>(f4len(c.engine));
    c.decimals = f4decimals(c.engine);
  }
  return c;
}

// A text value that would break the line layout is written as "?".
void putText(QByteArray& out, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.find_first_of("\r\n\t") != std::string_view::npos)
    out += '?';
  else
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

// The value of a field on the engine's record (false: null); the walk
// leaves the dataset where it was.
bool valueOf(data::TCB4Table& table, const Column& c, ds::FieldValue& v) {
  v = std::monostate{};
  return table.ValueIn(*c.field, d4record(table.Handle()), &v);
}

// An integer field's number, as the dataset's integer of its value.
std::int32_t integerOf(const ds::FieldValue& v) {
  // A double is rounded to the nearest whole number; a value that is neither double nor integer
  // gives 0.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int32_t>(std::lround(*d));
  const auto* n = std::get_if<std::int32_t>(&v);
  return n ? *n : 0;
}

// A stored date of eight digits as the dataset gives it ("yyyy-MM-dd"),
// written without a text in between; false for any other.
bool putPlainDate(QByteArray& out, const char* p) {
  // For example, 20240315 becomes 2024-03-15; the array has no terminator, so its size is exactly
  // the ten characters.
  if (xb::date::julianFromText(std::string_view(p, 8)) <= 0) return false;
  const char text[10] = {p[0], p[1], p[2], p[3], '-', p[4], p[5], '-', p[6], p[7]};
  out.append(text, sizeof text);
  return true;
}

void putValue(QByteArray& out, data::TCB4Table& table, const Column& c) {
  const char* stored = f4ptr(c.engine);
  ds::FieldValue v;
  switch (c.type) {
    case 'C':
      // The stored bytes are already in the table's code page, which is also the file's, so they
      // go out unconverted.
      putText(out, std::string_view(stored, static_cast<std::size_t>(c.width)));
      break;
    case 'N':
    case 'F':  // stored right-aligned in its width with its decimals
      out.append(stored, c.width);
      break;
    case 'I':
      // Padded but never cut: in a width of 4, 7 gets three blanks before it, while 12345 is
      // written whole.
      if (valueOf(table, c, v)) out += QByteArray::number(integerOf(v)).rightJustified(c.width);
      break;
    case 'D':
      if (!putPlainDate(out, stored)) {
        valueOf(table, c, v);
        out += ds::Field::TextOf(v, table.CodePage).toLatin1();
      }
      break;
    case 'L':
      if (valueOf(table, c, v)) out += std::get_if<bool>(&v) && std::get<bool>(v) ? 'T' : 'F';
      break;
    case 'W':
      if (valueOf(table, c, v) && std::holds_alternative<std::u16string>(v))
        putText(out, xb::codepage::fromUtf16(std::get<std::u16string>(v), table.CodePage));
      break;
    default:
      break;
  }
  // Written after a null too, so later values stay under their headings.
  out += '\t';
}

// The clipboard's value of a field: its text as a user reads it, the same
// "?" for a text that would break the line layout.
void appendClipValue(QString& out, data::TCB4Table& table, const Column& c) {
  ds::FieldValue v;
  const bool present = valueOf(table, c, v);
  switch (c.type) {
    case 'C':
    case 'W': {
      QString text = ds::Field::TextOf(v, table.CodePage);
      while (text.endsWith(u' ')) text.chop(1);
      out += text.contains(u'\r') || text.contains(u'\n') || text.contains(u'\t')
                 ? QStringLiteral("?")
                 : text;
      break;
    }
    case 'N':
    case 'F':  // as stored, its decimals kept, without the leading blanks
      out += QString::fromLatin1(f4ptr(c.engine), c.width).trimmed();
      break;
    case 'I':
      if (present) out += QString::number(integerOf(v));
      break;
    case 'D':
      out += ds::Field::TextOf(v, table.CodePage);
      break;
    case 'L':
      if (present) out += std::get_if<bool>(&v) && std::get<bool>(v) ? u'T' : u'F';
      break;
    default:
      break;
  }
  out += u'\t';
}

// "END" in any case ends the data.
bool isEnd(std::string_view column) {
  // Setting bit 0x20 turns an ASCII capital into its small letter, so one comparison serves both
  // cases.
  return column.size() == 3 && (column[0] | 0x20) == 'e' && (column[1] | 0x20) == 'n' &&
         (column[2] | 0x20) == 'd';
}

}  // namespace

QString TextTransfer::FileIn(const QString& folder) const {
  // Only the last extension is replaced: A.B.DBF gives A.B.txt.
  return QDir(folder).filePath(QFileInfo(scope_.FileName()).completeBaseName() +
                               QStringLiteral(".txt"));
}

void TextTransfer::walk(const std::function<void(int recNo)>& visit) {
  scope_.Table.DisableControls();
  // Runs on every way out, so the controls are enabled again after a failure too; an exception
  // leaving this guard during another one would end the program, hence the catch.
  ds::ScopeExit back([&] {
    scope_.Table.EnableControls();
    try {
      scope_.GoToBegin();
    } catch (...) {  // the failure of the walk is the one reported
    }
  });
  scope_.WalkMarkedRecords(visit);
}

void TextTransfer::walkTo(const QString& path, const QByteArray& header,
                          const std::function<void(QByteArray&, int recNo)>& line) {
  // Written beside and put in place at the end: a walk that fails or a
  // killed program never leaves a cut export that would import as whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    fail(QStringLiteral("無法寫入檔案 %1：%2")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
  QByteArray out = header;
  walk([&](int recNo) {
    line(out, recNo);
    // Lines collect up to about 1 MiB before a write, which keeps memory bounded however many
    // records are marked.
    if (out.size() > (1 << 20)) {
      if (file.write(out) != out.size()) fail(file.errorString());
      out.clear();
    }
  });
  // Until commit() succeeds, an existing file of that name stays as it was; raising before it
  // discards the new one.
  if (file.write(out) != out.size() || !file.commit()) fail(file.errorString());
}

std::vector<std::pair<ds::Field*, QString>> TextTransfer::headedColumns() const {
  std::vector<std::pair<ds::Field*, QString>> out;
  // Names the table does not have are dropped without an error, and a field without a heading goes
  // by its own name.
  for (const QString& name : Columns.isEmpty() ? scope_.FieldNames() : Columns)
    if (ds::Field* f = scope_.Table.FindField(name))
      out.emplace_back(f, Headings.value(f->FieldName(), f->FieldName()));
  return out;
}

void TextTransfer::Export(const QString& path) {
  std::vector<Column> columns;
  QByteArray header = "Deleted\t";
  const xb::CodePageId codePage = scope_.Table.CodePage;
  for (const auto& [f, heading] : headedColumns()) {
    columns.push_back(columnOf(scope_, f));
    header += xb::codepage::fromUtf16(heading.toStdU16String(), codePage);
    header += '\t';
  }
  header += "\r\n";
  DATA4* handle = scope_.Table.Handle();
  walkTo(path, header, [&](QByteArray& out, int) {
    // walk() puts the engine on each visited record, so this reads the mark of the record being
    // written.
    if (d4deleted(handle)) out += '*';
    out += '\t';
    for (const Column& c : columns) putValue(out, scope_.Table, c);
    out += "\r\n";
  });
}

// Works in Unicode throughout, so headings and wide text skip the code page conversion of Export;
// the whole result is held in memory.
QString TextTransfer::ClipText() {
  std::vector<Column> columns;
  QString out = QStringLiteral("Deleted\t");
  for (const auto& [f, heading] : headedColumns()) {
    columns.push_back(columnOf(scope_, f));
    out += heading + u'\t';
  }
  out += QStringLiteral("\r\n");
  DATA4* handle = scope_.Table.Handle();
  walk([&](int) {
    if (d4deleted(handle)) out += u'*';
    out += u'\t';
    for (const Column& c : columns) appendClipValue(out, scope_.Table, c);
    out += QStringLiteral("\r\n");
  });
  return out;
}

void TextTransfer::ExportRecNos(const QString& path) {
  DATA4* handle = scope_.Table.Handle();
  // No header line is written, so Import refuses such a file. A deleted record 12 gives "12", TAB,
  // "1"; otherwise the part after the TAB is empty.
  walkTo(path, {}, [&](QByteArray& out, int recNo) {
    out += QByteArray::number(recNo);
    out += d4deleted(handle) ? "\t1\r\n" : "\t\r\n";
  });
}

void TextTransfer::Import(const QString& path, bool keyed, TextImportCount& count) {
  count = {};
  ds::DataSet& table = scope_.Table;
  ImportRun run(scope_, keyed);
  run.RefuseOwnFiles(path);

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("無法讀取檔案 %1：%2")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
  TextLines lines(file);
  // These views point into the reader's block and die with the next call of lines.Next(), so all
  // that the header supplies must be resolved before the record loop.
  std::vector<std::string_view> header;
  if (!lines.Next(header) || header[0] != "Deleted") fail(QStringLiteral("來源檔案格式不符！"));

  const xb::CodePageId codePage = table.CodePage;
  auto text = [codePage](std::string_view bytes) {
    return QString::fromStdU16String(xb::codepage::toUtf16(bytes, codePage));
  };
  std::vector<Column> nodes(header.size());  // nodes[0]: the deletion mark
  bool anyField = false;
  for (std::size_t i = 1; i < header.size(); ++i) {
    const QString name = text(header[i]);
    // The TAB that closes an exported header line leaves an empty last name.
    if (name.isEmpty()) continue;
    ds::Field* f = table.FindField(name);
    if (f == nullptr) continue;
    nodes[i] = columnOf(scope_, f);
    // A column of a type not carried is cleared, so its values are read past and the field is not
    // set.
    if (!carried(nodes[i].type)) nodes[i] = Column{};
    anyField = anyField || nodes[i].field != nullptr;
  }
  if (!anyField) fail(QStringLiteral("來源檔案沒有資料表的欄位，未匯入任何資料。"));
  std::vector<std::size_t> keyColumn;
  for (const QString& key : run.Keys()) {
    // 0 can mean not found because column 0 holds the deletion mark and is never searched for a
    // key.
    std::size_t at = 0;
    for (std::size_t i = 1; i < header.size() && at == 0; ++i)
      if (QString::fromLatin1(header[i].data(), static_cast<qsizetype>(header[i].size()))
              .compare(key, Qt::CaseInsensitive) == 0)
        at = i;
    if (at == 0) fail(QStringLiteral("KEY Field不存在。") + key);
    keyColumn.push_back(at);
  }

  run.Begin();
  std::vector<std::string_view> values;
  std::string bytes;
  while (lines.Next(values)) {
    if (isEnd(values[0])) break;
    // Skipped, as it would otherwise be handed on as a record without values; a line of one TAB
    // has two columns and does count.
    if (values.size() == 1 && values[0].empty()) continue;  // a blank line
    const bool deleted = values[0] == "*";
    auto keyText = [&](int k) {
      const std::size_t at = keyColumn[static_cast<std::size_t>(k)];
      // A line too short for its key column gives an empty key text.
      return at < values.size() ? text(values[at]) : QString();
    };
    auto fill = [&] {
      // Values beyond the header are ignored, and fields beyond the end of a short line are not
      // set.
      for (std::size_t i = 1; i < values.size() && i < nodes.size(); ++i) {
        const Column& c = nodes[i];
        if (c.field == nullptr) continue;
        try {
          // Character bytes go in as they stand; other types try the plain route first and are
          // converted to text only when it declines.
          if (c.type == 'C')
            c.field->SetAsBytes(bytes.assign(values[i]));
          else if (!SetPlainValue(*c.field, values[i]))
            c.field->SetAsString(text(values[i]));
        } catch (const std::exception&) {  // a value its field refuses: the field keeps its own
        }
      }
    };
    run.Record(keyText, fill, deleted, count);
  }
  run.End();
}

}  // namespace dbscope
