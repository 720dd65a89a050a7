#include "ScopeDescriptions.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace dbscope {

ScopeDescriptions ScopeDescriptions::Read(const QString& folder, const QString& tableBase,
                                          const QStringList& fields, xb::CodePageId codePage) {
  ScopeDescriptions d;
  const QStringList found = QDir(folder).entryList({QStringLiteral("DBSCOPE.INI")}, QDir::Files);
  if (found.isEmpty()) return d;
  QFile file(QDir(folder).filePath(found.first()));
  if (!file.open(QIODevice::ReadOnly)) return d;
  d.fileFound = true;
  QMap<QString, QString> keys;  // upper-case key -> value, of the table's section
  bool inSection = false;
  for (QByteArray raw : file.readAll().split('\n')) {
    raw = raw.trimmed();
    const QString line = QString::fromStdU16String(xb::codepage::toUtf16(
        std::string(raw.constData(), static_cast<std::size_t>(raw.size())), codePage));
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      inSection =
          line.mid(1, line.size() - 2).trimmed().compare(tableBase, Qt::CaseInsensitive) == 0;
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (inSection && eq > 0) keys.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
  }
  d.description = keys.value(QStringLiteral("DESCRIPTION"), QStringLiteral("NONE"));
  if (d.description == QLatin1String("NONE")) return d;
  d.lines << QStringLiteral("DESCRIPTION=") + d.description;
  for (const QString& f : fields) d.lines << f + QLatin1Char('=') + keys.value(f.toUpper());
  return d;
}

QString ScopeDescriptions::TitleOf(const QString& field) const {
  for (int i = 1; i < lines.size(); ++i) {
    const int eq = lines[i].indexOf(QLatin1Char('='));
    if (lines[i].left(eq).compare(field, Qt::CaseInsensitive) == 0) return lines[i].mid(eq + 1);
  }
  return {};
}

}  // namespace dbscope
