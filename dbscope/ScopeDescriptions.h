#pragma once
// The table and field descriptions of DBSCOPE.INI: a section per table name
// (up to its first "."), "DESCRIPTION" for the table and one key per field.
// A field's text up to its first "," is its column title, the whole text its
// note. The file is shared with the other copies of the tool on the office's
// machines, so it is read and written through IniFile in the tables' code
// page, byte for byte where nothing changes. File names match without regard
// to case.
//
// A table's descriptions also travel alone, as the table's own small INI
// file ("FLO_MAST.ini" for FLO_MAST.DBF): exported from the lines loaded,
// imported into them and into DBSCOPE.INI.
#include <QHash>
#include <QString>
#include <QStringList>

#include "xbase/CodePage.h"

namespace dbscope {

struct ScopeDescriptions {
  bool fileFound = false;
  QString description;  // "NONE" when the file has none for the table
  // "DESCRIPTION=..." then "FIELD=text" per field, when there is a description.
  QStringList lines;

  // DBSCOPE.INI in the folder (the file there of any case, else the name).
  static QString IniPath(const QString& folder);
  // The table's own description file beside it, named after the table file.
  static QString TablePath(const QString& folder, const QString& tableFile);

  static ScopeDescriptions Read(const QString& folder, const QString& tableBase,
                                const QStringList& fields, xb::CodePageId codePage);

  // The text of a line ("" when none) and its change: an empty text drops the
  // line, a new name is added at the end.
  QString Value(const QString& name) const;
  void SetValue(const QString& name, const QString& text);
  // A field's whole text, and its title (the text before its first ",").
  QString NoteOf(const QString& field) const { return Value(field); }
  QString TitleOf(const QString& field) const;
  // The titles of the fields that have a text, by field name.
  QHash<QString, QString> Titles(const QStringList& fields) const;

  // Writes the table's description file: its section, DESCRIPTION and one
  // key per field, CR LF.
  void Export(const QString& path, const QString& tableBase, const QStringList& fields,
              xb::CodePageId codePage) const;
  // Reads DESCRIPTION and the fields' keys from the table's description
  // file into the lines and into DBSCOPE.INI (created when missing). The
  // file must exist.
  void Import(const QString& tablePath, const QString& iniPath, const QString& tableBase,
              const QStringList& fields, xb::CodePageId codePage);
};

}  // namespace dbscope
