/*
 * Finds records by key values, by a text sought on the active tag, or by testing a field record
 * after record. LocateByValues uses the table's Locate without a chosen index definition and
 * FindNearest with one. SeekText and SeekClipboard both end in quickSeek, which relies on a tag
 * being active; CheckTag tests for that and is called separately. Scan takes its settings from
 * LastScan, brings field values and search text into the same form, and leaves the decision to
 * ScanHit. Messages go to the shared log, while LocateByValues reports through its result.
 */
#include "ScopeSearch.h"

#include <QDate>
#include <cmath>

#include "compat/Data4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"
#include "dataset/ScopeExit.h"
#include "xbase/CodePage.h"

namespace dbscope {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// Fixed point with four decimals, as the tool compares numbers.
bool fixedPoint(const std::string& text, long long& out) {
  bool ok = false;
  const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
  // On failure out keeps the caller's value.
  if (!ok || !std::isfinite(v)) return false;
  // 12.34567 becomes 123457, and 0.00004 becomes 0, so differences beyond the fourth decimal
  // mostly vanish.
  out = std::llround(v * 10000.0);
  return true;
}

// A hit only where a character starts: a Big5 trail byte is no match.
bool containsText(const std::string& hay, const std::string& needle) {
  if (needle.empty()) return true;
  for (std::size_t i = 0; i + needle.size() <= hay.size();) {
    if (hay.compare(i, needle.size(), needle) == 0) return true;
    // With the Big5 bytes A4 40, a search for "@" (40) tests position 0, then skips both bytes and
    // finds nothing.
    i += xb::codepage::isLeadByte(static_cast<unsigned char>(hay[i])) ? 2 : 1;
  }
  return false;
}

// Fields are stored padded, so the filling must go before a value can be compared or found empty.
// In Big5 no trail byte is a blank or a zero, so this cannot cut a character in half.
std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

QStringList ScanConditionTexts() {
  return {u("1.符合【搜尋文字】。"), u("2.不符合【搜尋文字】。"), u("3.為空白或零者。"),
          u("4.不為空白或零者。"),   u("5.大於【搜尋文字】。"),   u("6.小於【搜尋文字】。"),
          u("7.包含【搜尋文字】。")};
}

bool ScanHit(FieldKind kind, ScanCondition condition, const std::string& value,
             const std::string& text) {
  // Tested before the kind, so that numbers and dates are also searched as plain text here.
  if (condition == ScanCondition::Contains) return containsText(value, text);
  if (kind == FieldKind::Numeric) {
    long long v = 0, t = 0;
    // The result is not checked: a value that is no number leaves v at 0 and counts as zero.
    fixedPoint(value, v);
    const bool haveText = fixedPoint(text, t);
    switch (condition) {
      case ScanCondition::EmptyOrZero:
        return v == 0;
      case ScanCondition::NotEmpty:
        return v != 0;
      default:
        break;
    }
    // Placed after the two conditions that need no search text, so they work with an empty one.
    if (!haveText) return false;
    switch (condition) {
      case ScanCondition::Matches:
        return v == t;
      case ScanCondition::Differs:
        return v != t;
      case ScanCondition::Greater:
        return v > t;
      case ScanCondition::Smaller:
        return v < t;
      default:
        return false;
    }
  }
  switch (condition) {
    case ScanCondition::EmptyOrZero:
      return value.empty();
    case ScanCondition::NotEmpty:
      return !value.empty();
    default:
      break;
  }
  if (kind == FieldKind::Date) {
    // Both "YYYYMMDD": text order is day order; an empty date is before all.
    switch (condition) {
      case ScanCondition::Matches:
        return value == text;
      case ScanCondition::Differs:
        return value != text;
      case ScanCondition::Greater:
        return !value.empty() && value > text;
      case ScanCondition::Smaller:
        return value < text;
      default:
        return false;
    }
  }
  // Greater and Smaller compare bytes from the left, so "10" is smaller than "9" in a text field.
  switch (condition) {
    case ScanCondition::Matches:
      return containsText(value, text);
    case ScanCondition::Differs:
      return value != text;
    case ScanCondition::Greater:
      return value > text;
    case ScanCondition::Smaller:
      return value < text;
    default:
      return false;
  }
}

QStringList ScopeSearch::KeyFields() const {
  if (scope_.SelectedEntry() >= 0) return scope_.KeyColumns();
  return scope_.FieldNames();
}

ScopeSearch::LocateResult ScopeSearch::LocateByValues(const ValueRows& rows) {
  if (!scope_.IsOpen()) throw std::runtime_error(u("資料表尚未啟").toStdString());
  const ValueRows filled = FilledRows(rows);
  if (filled.empty()) return LocateResult::NothingSought;
  // Remembered before the search, so the values are there next time even when nothing is found.
  LocateValues = RememberedLines(filled);
  data::TCB4Table& t = scope_.Table;
  QStringList names;
  QVariantList values;
  for (const ValueRow& row : filled) {
    names << row.first;
    values << row.second;
  }
  if (scope_.SelectedEntry() < 0) {
    // A single value is passed as itself, several as a list in the order of the joined names.
    const QVariant keys = values.size() == 1 ? values.front() : QVariant(values);
    return t.Locate(names.join(QLatin1Char(';')), keys, {false, true}) ? LocateResult::Found
                                                                       : LocateResult::NotFound;
  }
  if (values.size() > 6) return LocateResult::NothingSought;
  t.FindNearest(values);
  // Found means only that the table did not end up at its end; the record may be the nearest one,
  // not an exact match.
  return t.Eof() ? LocateResult::NotFound : LocateResult::Found;
}

// The empty text first leaves a blank last line in the log, which the next message fills. Of the
// two refusals, the first means the table has no tags, the second that none is active.
bool ScopeSearch::CheckTag() {
  log_.Add(QString(), ScopeLog::Navy);
  if (scope_.TagNames().isEmpty()) {
    log_.Add(u("索引檔不存在！"), ScopeLog::Red);
    return false;
  }
  if (scope_.Table.IndexName().isEmpty()) {
    log_.Add(u("索引檔尚未選取！"), ScopeLog::Red);
    return false;
  }
  return true;
}

void ScopeSearch::SeekText(const QString& text) {
  QuickText = text;
  quickSeek();
}

void ScopeSearch::SeekClipboard(const QString& clipboardText, bool hasText) {
  if (!hasText) {
    log_.Add(u("前貼板無文字資料！"), ScopeLog::Red);
    return;
  }
  const std::string bytes =
      xb::codepage::fromUtf16(clipboardText.toStdU16String(), scope_.Table.CodePage);
  // The limit counts bytes, not characters: 30 bytes hold 15 double-byte ones. QuickText is made
  // from the cut bytes, so the log shows what was really sought.
  const std::string cut = bytes.substr(0, xb::codepage::safePrefixLength(bytes, 30));
  QuickText = QString::fromStdU16String(xb::codepage::toUtf16(cut, scope_.Table.CodePage));
  quickSeek();
}

void ScopeSearch::quickSeek() {
  data::TCB4Table& t = scope_.Table;
  DATA4* d = t.Handle();
  // Noted before d4seek moves the data file, so a failed search can return to this record.
  const int back = scope_.PhysicalRecNo();
  const QString tag = t.IndexName();
  d4tagSelect(d, d4tag(d, tag.toUtf8().constData()));
  const std::string key = xb::codepage::fromUtf16(QuickText.toStdU16String(), t.CodePage);
  // Only 0 is an exact hit. d4seek gives other codes when it stops at a later key or at the end,
  // and those count as not found.
  const int rc = d4seek(d, key.c_str());
  const long found = d4eof(d) ? 0 : d4recNo(d);
  t.SetIndexName(QString());
  // The move to the record happens with no index name set, and the tag is taken again on the way
  // out, whichever branch ran. The catch keeps a failure there from leaving the cleanup.
  ds::ScopeExit retake([&] {
    try {
      t.SetIndexName(tag);
    } catch (...) {
    }
  });
  if (rc == 0 && found >= 1) {
    scope_.GoToPhysical(static_cast<int>(found));
    log_.Add(u("【剪貼/字串，速查】完成！") + QuickText, ScopeLog::Blue);
  } else {
    if (back >= 1) scope_.GoToPhysical(back);
    log_.Add(u("查無符合條件資料！") + QuickText, ScopeLog::Blue);
  }
}

// A field the engine does not know is treated as 'C' and so as text, like the types not named
// here.
FieldKind ScopeSearch::kindOf(const QString& field) const {
  FIELD4* f = d4field(scope_.Table.Handle(), field.toUtf8().constData());
  const int type = f != nullptr ? f4type(f) : 'C';
  if (type == 'N' || type == 'I') return FieldKind::Numeric;
  if (type == 'D') return FieldKind::Date;
  return FieldKind::Text;
}

void ScopeSearch::Scan() {
  // A copy, so the settings stay the same throughout the scan even if LastScan is changed
  // meanwhile.
  const FieldScan scan = LastScan;
  data::TCB4Table& t = scope_.Table;
  ds::Field* field = t.FindField(scan.field);
  if (field == nullptr) {
    log_.Add(u("欄位名稱「%1」不存在。").arg(scan.field), ScopeLog::Red);
    return;
  }
  const FieldKind kind = kindOf(scan.field);
  const bool needsText =
      scan.condition != ScanCondition::EmptyOrZero && scan.condition != ScanCondition::NotEmpty;
  std::string text;
  if (kind == FieldKind::Numeric) {
    long long ignored = 0;
    // This holds for Contains too: on a numeric field even a part to look for must read as a
    // number.
    if (needsText && !fixedPoint(scan.text.toStdString(), ignored)) {
      log_.Add(u("請輸入數字。"), ScopeLog::Red);
      return;
    }
    text = scan.text.trimmed().toStdString();
  } else {
    if (needsText && scan.text.isEmpty()) {
      log_.Add(u("【搜撏字串】不可空白。"), ScopeLog::Red);
      return;
    }
    // Contains is exempt so that part of a date can be sought: "200901" finds the days of January
    // 2009. The other conditions need the full eight digits, because ScanHit compares dates as
    // text.
    if (kind == FieldKind::Date && needsText && scan.condition != ScanCondition::Contains) {
      const QDate day = QDate::fromString(scan.text, QStringLiteral("yyyyMMdd"));
      if (!day.isValid() || scan.text.size() != 8) {
        log_.Add(u("【搜撏字串】日期格式不正確(例：20090101)。"), ScopeLog::Red);
        return;
      }
    }
    text = xb::codepage::fromUtf16(scan.text.toStdU16String(), t.CodePage);
  }
  auto valueOf = [&]() -> std::string {
    if (kind == FieldKind::Date) {
      const QDate day = field->AsDate();
      return day.isValid() ? day.toString(QStringLiteral("yyyyMMdd")).toStdString() : "";
    }
    // Written with four decimals, matching ScanHit's precision: 12.5 becomes "12.5000". Contains
    // takes the field's own text below instead, so the added zeros cannot cause a hit.
    if (kind == FieldKind::Numeric && scan.condition != ScanCondition::Contains)
      return field->IsNull() ? "0" : QString::number(field->AsFloat(), 'f', 4).toStdString();
    // Text fields are taken as stored bytes, which spares a conversion to UTF-16 and back.
    if (field->DataType() == ds::FieldType::String) return trimRight(field->AsBytes());
    return trimRight(xb::codepage::fromUtf16(field->AsString().toStdU16String(), t.CodePage));
  };
  t.DisableControls();
  // Brings the controls back on each way out, including the return on a hit and an exception.
  ds::ScopeExit restore([&] { t.EnableControls(); });
  int counter = 0;
  // Starts behind the current record, so scanning again after a hit goes on to the next one.
  t.Next();
  while (!t.Eof()) {
    if (scan.maxRecords != 0 && counter > scan.maxRecords) break;
    ++counter;
    if (ScanHit(kind, scan.condition, valueOf(), text)) {
      const char* what = scan.condition == ScanCondition::Contains || kind == FieldKind::Text
                             ? "找到指定字串：%1，第 %2 筆"
                         : kind == FieldKind::Numeric ? "找到指定數字：%1，第 %2 筆"
                                                      : "找到指定日期：%1，第 %2 筆";
      // The number reported counts the records tested since the start of this scan; it is not the
      // record number. The table stays on the hit.
      log_.Add(u(what).arg(scan.text).arg(counter), ScopeLog::Navy);
      return;
    }
    t.Next();
  }
}

}  // namespace dbscope
