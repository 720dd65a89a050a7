#pragma once
// The four ways the tool finds a record of its table: key values typed per
// field, a text sought on the active tag (typed, or taken from the
// clipboard), and a scan that tests one field against a condition. The
// values last used are remembered here for the next search.
#include <QString>
#include <QStringList>
#include <string>

#include "ScopeLog.h"
#include "ScopeTable.h"
#include "ValueRows.h"

namespace dbscope {

// The conditions of the field scan, in the order of their list.
enum class ScanCondition {
  Matches,  // equal (numbers, dates) or contains (text)
  Differs,
  EmptyOrZero,
  NotEmpty,
  Greater,
  Smaller,
  Contains,  // the field's text contains the search text, whatever the field
};
QStringList ScanConditionTexts();

enum class FieldKind { Numeric, Date, Text };

struct FieldScan {
  QString field;
  ScanCondition condition = ScanCondition::Matches;
  QString text;
  int maxRecords = 1000;  // 0: no limit
};

// Whether a field value passes the condition; the value and the search text
// as the scan reads them (a number's text, a date "YYYYMMDD" or "", a text
// field's bytes in its code page without trailing blanks).
bool ScanHit(FieldKind kind, ScanCondition condition, const std::string& value,
             const std::string& text);

class ScopeSearch {
 public:
  ScopeSearch(ScopeTable& scope, ScopeLog& log) : scope_(scope), log_(log) {}

  QStringList LocateValues;  // "NAME=VALUE"
  QString QuickText;
  FieldScan LastScan;

  // The fields the key-value search offers: those of the chosen index
  // definition, else every field.
  QStringList KeyFields() const;
  // Finds by the filled rows; false when nothing was sought (no value) or
  // nothing found (then the caller says "找不到相關資料").
  enum class LocateResult { NothingSought, Found, NotFound };
  LocateResult LocateByValues(const ValueRows& rows);

  // The text search on the active tag (typed: true also puts it on the
  // clipboard, which the window does). False when the tag check refused it.
  bool CheckTag();
  void SeekText(const QString& text);
  // The clipboard's text, cut to its first 30 bytes in the table's code page.
  void SeekClipboard(const QString& clipboardText, bool hasText);

  // The field scan; the window has stored the dialog's values in LastScan.
  void Scan();

 private:
  void quickSeek();
  FieldKind kindOf(const QString& field) const;

  ScopeTable& scope_;
  ScopeLog& log_;
};

}  // namespace dbscope
