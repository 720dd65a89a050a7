/*
 * Installs the handlers that turn stored field values into shown text and typed text back into
 * stored values. OnGetText serves both display and editing, OnSetText converts what was typed, and
 * OnValidate can refuse the result by throwing. Several handlers keep references to a date
 * converter or a table, which must live as long as the field settings. BirthDataTexts combines
 * these pieces for one person's fields.
 */
#include "forms/FieldTexts.h"

#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"
#include "forms/MemberCodes.h"
#include "framework/TFBaseForm2.h"
#include "widgets/StatusLine.h"

namespace forms {

QString StoredText(const ds::FieldValue& value) {
  // Each byte becomes one character, which is right for ASCII codes but would garble Chinese text.
  if (const auto* s = std::get_if<std::string>(&value)) return QString::fromLatin1(*s).trimmed();
  return {};
}

void RocDateTexts(framework::FieldSettings::Setting& s, framework::TCdate& date) {
  // The converter is shared and overwritten by each call, so nothing may rely on the date it held
  // before.
  s.OnGetText = [&date](const ds::Field& f, bool display) {
    date.SetDateStr(f.AsString().trimmed());
    return display ? date.GetRocSlashStr() : date.GetRocStr();
  };
  s.OnSetText = [&date](ds::Field& f, const QString& text) {
    QString typed = text.trimmed();
    // The slashes of the display form are accepted: 113/05/06 is read as 1130506.
    typed.remove(u'/');
    typed = typed.trimmed();
    if (typed.isEmpty()) return f.SetAsString(QString());
    date.SetRocStr(typed);
    // The check raises before SetAsString is reached, which is how the field keeps its old value.
    if (date.Error() || !date.GetValue().isValid()) ds::databaseError("日期有誤!");
    f.SetAsString(date.GetDateStr());
  };
}

void CodeTexts(framework::FieldSettings::Setting& s, const QStringList& items,
               const StatusFunction& status) {
  // The display flag is ignored: the edit shows the name too, and OnSetText cuts it off again.
  s.OnGetText = [items](const ds::Field& f, bool) {
    return CodeWithName(f.AsString().trimmed(), items);
  };
  s.OnSetText = [](ds::Field& f, const QString& text) { f.SetAsString(text.trimmed().left(1)); };
  s.OnValidate = [status](ds::Field&, const ds::FieldValue& v) {
    if (IsCodeText(StoredText(v))) return;
    status(QStringLiteral("輸入有誤。"), wdg::kStatusRed);
    throw ds::AbortError();
  };
}

QString CodeName(data::TCB4Table& table, const QString& codeField, const QString& nameField,
                 const QString& code) {
  const QString key = code.trimmed();
  // An empty code is returned without a lookup, so it can never pick up the name of a row with a
  // blank key.
  if (key.isEmpty() || !table.Active()) return key;
  const QString name = table.Lookup(codeField, key, nameField).toString().trimmed();
  return name.isEmpty() ? key : name;
}

void NameTexts(framework::FieldSettings::Setting& s, data::TCB4Table& table,
               const QString& codeField, const QString& nameField) {
  s.OnGetText = [&table, codeField, nameField](const ds::Field& f, bool display) {
    const QString code = f.AsString().trimmed();
    return display ? CodeName(table, codeField, nameField, code) : code;
  };
}

void BirthDataTexts(framework::TFBaseForm2& window, const StatusFunction& status) {
  RocDateTexts(window.DetailFieldSetting(QStringLiteral("BIR_DAY")), window.FCdate());
  window.DetailFieldSetting(QStringLiteral("LUN_MON")).OnSetText =
      [](ds::Field& f, const QString& t) { f.SetAsString(LunarMonthText(t)); };
  window.DetailFieldSetting(QStringLiteral("LUN_DAY")).OnSetText =
      [](ds::Field& f, const QString& t) { f.SetAsString(LunarDayText(t)); };
  CodeTexts(window.DetailFieldSetting(QStringLiteral("AN_C")), ZodiacItems(), status);
  CodeTexts(window.DetailFieldSetting(QStringLiteral("LUN_TIM")), HourItems(), status);
}

void AddLookupTables(framework::TFBaseForm7& window, std::initializer_list<LookupTable> tables) {
  // Shared by all tables in the list; database, file, options and index are set before the window
  // receives the table.
  const data::TCB4TableOptions lookup =
      data::toUseProductionIndex | data::toRecognizeTagExpressions | data::toInvalidDatesAsNull;
  for (const LookupTable& t : tables) {
    t.table->SetDatabaseName(QStringLiteral("CB4Database1"));
    t.table->SetTableName(QString::fromLatin1(t.file));
    t.table->SetOptions(lookup);
    t.table->SetIndexName(QString::fromLatin1(t.tag));
    window.AddTable(t.table);
  }
}

}  // namespace forms
