#pragma once
// The texts of fields the household and registration windows share: a
// stored YYYYMMDD date shown in the ROC form, a one-character code shown
// with its name, and a code field's name from a lookup table.
#include <QColor>
#include <QStringList>
#include <functional>

#include "framework/FieldSettings.h"
#include "framework/TCdate.h"

namespace data {
class TCB4Table;
}

namespace framework {
class TFBaseForm2;
class TFBaseForm7;
}  // namespace framework

namespace forms {

using StatusFunction = std::function<void(const QString&, const QColor&)>;

// The text a field value holds, without its padding (empty for no text).
QString StoredText(const ds::FieldValue& value);

// Shown as yyy/mm/dd, edited as yyymmdd; a typed date that is none raises
// "日期有誤!" and the field keeps its value; an empty text stores no date.
void RocDateTexts(framework::FieldSettings::Setting& s, framework::TCdate& date);

// A code field shows "code.name"; a picked "C.亥" stores its code; a code
// that is none of the allowed characters is refused with "輸入有誤。".
void CodeTexts(framework::FieldSettings::Setting& s, const QStringList& items,
               const StatusFunction& status);

// The name a table holds for a code; the code itself when the table is
// closed or holds no name for it.
QString CodeName(data::TCB4Table& table, const QString& codeField, const QString& nameField,
                 const QString& code);

// A code shown as the name its table holds for it (when the table is open
// and knows it), edited as the code.
void NameTexts(framework::FieldSettings::Setting& s, data::TCB4Table& table,
               const QString& codeField, const QString& nameField);

// The person fields of a detail grid: BIR_DAY as a ROC date, LUN_MON and
// LUN_DAY checked as typed, AN_C and LUN_TIM as codes with their names.
void BirthDataTexts(framework::TFBaseForm2& window, const StatusFunction& status);

// Tables a window reads codes and names from (on "CB4Database1", each on
// its production index), opened with the window.
struct LookupTable {
  data::TCB4Table* table;
  const char* file;
  const char* tag;
};
void AddLookupTables(framework::TFBaseForm7& window, std::initializer_list<LookupTable> tables);

}  // namespace forms
