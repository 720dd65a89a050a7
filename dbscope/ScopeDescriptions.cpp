/*
 * Loads one table's section of a shared INI file into "NAME=text" lines, answers lookups and edits
 * on those lines, and carries them to and from the table's own small INI file. Read fills the
 * lines; lookups, titles and SetValue then work on them in memory alone. Import is the step that
 * changes the lines and the shared file together. Text is UTF-16 in memory and is converted to or
 * from the table's code page where it meets an IniFile.
 */
#include "ScopeDescriptions.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"

namespace dbscope {

namespace {

const QString kDescription = QStringLiteral("DESCRIPTION");

std::string bytesOf(const QString& text, xb::CodePageId codePage) {
  return xb::codepage::fromUtf16(text.toStdU16String(), codePage);
}

QString textOf(const std::string& bytes, xb::CodePageId codePage) {
  return QString::fromStdU16String(xb::codepage::toUtf16(bytes, codePage));
}

// The file of that name in the folder in whatever case it stands there.
QString existingOrNamed(const QString& folder, const QString& name) {
  // QDir matches name filters without regard to case by default. Where several files differ only
  // in case, the first in the list is taken.
  const QStringList found = QDir(folder).entryList({name}, QDir::Files);
  return QDir(folder).filePath(found.isEmpty() ? name : found.first());
}

}  // namespace

QString ScopeDescriptions::IniPath(const QString& folder) {
  return existingOrNamed(folder, QStringLiteral("DBSCOPE.INI"));
}

// Only the last suffix is replaced: "FLO_MAST.DBF" gives "FLO_MAST.ini" and "A.B.DBF" gives
// "A.B.ini".
QString ScopeDescriptions::TablePath(const QString& folder, const QString& tableFile) {
  return existingOrNamed(folder, QFileInfo(tableFile).completeBaseName() + QStringLiteral(".ini"));
}

ScopeDescriptions ScopeDescriptions::Read(const QString& folder, const QString& tableBase,
                                          const QStringList& fields, xb::CodePageId codePage) {
  ScopeDescriptions d;
  const QString path = IniPath(folder);
  if (!QFileInfo::exists(path)) return d;
  const IniFile ini = IniFile::Load(path);
  d.fileFound = true;
  const std::string section = bytesOf(tableBase, codePage);
  auto read = [&](const QString& key) {
    const auto v = ini.Value(section, bytesOf(key, codePage));
    return v ? textOf(*v, codePage) : QString();
  };
  const auto description = ini.Value(section, "DESCRIPTION");
  d.description = description ? textOf(*description, codePage) : QStringLiteral("NONE");
  // A missing DESCRIPTION key and a stored "NONE" end alike: the lines stay empty although
  // fileFound is true, and the fields' keys are not read.
  if (d.description == QLatin1String("NONE")) return d;
  d.lines << kDescription + QLatin1Char('=') + d.description;
  // A field without a key still gets a line, "FIELD=", which Titles later leaves out.
  for (const QString& f : fields) d.lines << f + QLatin1Char('=') + read(f);
  return d;
}

QString ScopeDescriptions::Value(const QString& name) const {
  for (const QString& line : lines) {
    // Only the first "=" divides the line, so a text may hold more of them: "QTY=a=b" gives "a=b".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return {};
}

void ScopeDescriptions::SetValue(const QString& name, const QString& text) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
    if (eq < 0 || lines[i].left(eq).compare(name, Qt::CaseInsensitive) != 0) continue;
    // A changed line keeps the name as it was spelled there, even when the caller's differs in
    // case.
    if (text.isEmpty())
      lines.removeAt(i);
    else
      lines[i] = lines[i].left(eq + 1) + text;
    return;
  }
  if (!text.isEmpty()) lines << name + QLatin1Char('=') + text;
}

QString ScopeDescriptions::TitleOf(const QString& field) const {
  return NoteOf(field).section(QLatin1Char(','), 0, 0);
}

// The test is on the whole note, not the title, so a field with the text ",abc" is listed with an
// empty title.
QHash<QString, QString> ScopeDescriptions::Titles(const QStringList& fields) const {
  QHash<QString, QString> titles;
  for (const QString& f : fields)
    if (!NoteOf(f).isEmpty()) titles.insert(f, TitleOf(f));
  return titles;
}

void ScopeDescriptions::Export(const QString& path, const QString& tableBase,
                               const QStringList& fields, xb::CodePageId codePage) const {
  IniFile out;
  const std::string section = bytesOf(tableBase, codePage);
  // A name without a line is written with an empty value, so the exported section holds the full
  // set of keys.
  for (const QString& key : QStringList{kDescription} + fields)
    out.SetValue(section, bytesOf(key, codePage), bytesOf(Value(key), codePage));
  out.Save(path);
}

void ScopeDescriptions::Import(const QString& tablePath, const QString& iniPath,
                               const QString& tableBase, const QStringList& fields,
                               xb::CodePageId codePage) {
  const IniFile in = IniFile::Load(tablePath);
  IniFile ini = IniFile::Load(iniPath);
  const std::string section = bytesOf(tableBase, codePage);
  ScopeDescriptions changed = *this;
  for (const QString& key : QStringList{kDescription} + fields) {
    const std::string name = bytesOf(key, codePage);
    // A key absent from the table's file counts as empty: its line is dropped and its text in the
    // shared file is overwritten with nothing.
    const std::string value = in.Value(section, name).value_or(std::string());
    changed.SetValue(key, textOf(value, codePage));
    ini.SetValue(section, name, value);
  }
  // The lines change only once the file holds them too.
  ini.Save(iniPath);
  *this = changed;
  fileFound = true;
  description = Value(kDescription);
}

}  // namespace dbscope
