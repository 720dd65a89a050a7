// The table component's record acceptance, filters, Locate and Lookup.
#include <cstring>

#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "data/XbaseLiteral.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "xbase/CodePage.h"

namespace data {

namespace {

// Compares as far as the bound reaches, so a bound shorter than the key stands for every key that
// begins with it: "ABCD" against "AB" gives 0. A key that ends before the bound sorts below it:
// "A" against "AB" gives -1.
int compareBytes(const std::string& key, const std::string& bound) {
  const std::size_t head = std::min(key.size(), bound.size());
  const int c = std::memcmp(key.data(), bound.data(), head);
  if (c != 0) return c < 0 ? -1 : 1;
  return head < bound.size() ? -1 : 0;
}

// compareBytes of the key made of the record's fields, read where they lie.
int compareParts(const char* image, const std::vector<std::pair<int, int>>& parts,
                 const std::string& bound) {
  // Counts the bytes of the bound already compared. With parts of width 5 and 3 and a bound of 6
  // bytes, five are compared in the first field and one in the second, and the rest of that field
  // does not matter.
  std::size_t at = 0;
  for (const auto& [offset, width] : parts) {
    if (at == bound.size()) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(width), bound.size() - at);
    if (const int c = std::memcmp(image + offset, bound.data() + at, n); c != 0)
      return c < 0 ? -1 : 1;
    at += n;
  }
  return at < bound.size() ? -1 : 0;
}

}  // namespace

// The old expression in out is freed even when the new text does not parse, and out is then null.
// The engine's error is left pending, so the caller decides whether to raise it. The text is read
// as a C string and ends at its first zero byte.
bool TCB4Table::parseOnTable(const std::string& text, Expr4Ptr& out) {
  out.reset(expr4parse(handle_, text.c_str()));
  return out != nullptr;
}

// Judges the record the engine stands on: 0 is accepted, -1 is hidden by its deletion mark or the
// filter, 4 lies before the range and 3 past it. skipForward stops at 3 and skipBackward at 4,
// while -1 lets both walk on. The deletion mark is tested first, so a deleted record past the end
// gives -1 and the walk ends at a later one.
int TCB4Table::RecordAccepted() {
  if (d4deleted(handle_) && !HasOption(toShowDeletedRecords)) return -1;
  if (rangeActive_ && recordKeyExpr_) {
    // The record's key, made once for both ends.
    const bool plain = !plainKeyParts_.empty();
    const bool numeric = !plain && expr4type(recordKeyExpr_.get()) == 'N';
    const char* image = plain ? d4record(handle_) : nullptr;
    double x = 0;
    if (numeric)
      x = expr4double(recordKeyExpr_.get());
    else if (!plain)
      evaluateKeyText(recordKeyExpr_.get(), recordKeyLength_, recordKey_);
    // In a descending tag the records come in falling key order.
    const int order = descendingTag_ ? -1 : 1;
    // Negative means before the bound in the order the tag delivers records, positive means after
    // it. In a descending tag key "B" against bound "C" compares as -1 and is turned to 1, since
    // "B" comes after "C" there.
    auto against = [&](const RangeBound& b) {
      if (plain) return order * compareParts(image, plainKeyParts_, b.text);
      if (numeric) return order * (x < b.number ? -1 : (x > b.number ? 1 : 0));
      return order * compareBytes(recordKey_, b.text);
    };
    // When both ends are one key, a single comparison with the start bound settles both sides.
    if (rangeOneKey_) {
      const int c = against(rangeStart_);
      if (c != 0) return c < 0 ? 4 : 3;
    } else {
      // A bound that is not present leaves its end of the range open.
      if (rangeStart_.present && against(rangeStart_) < 0) return 4;
      if (rangeEnd_.present && against(rangeEnd_) > 0) return 3;
    }
  }
  // The filter comes after the range, so a walk that leaves the range ends without running the
  // handler on the record outside it.
  if (filterActive_ && !FilterRecord(d4record(handle_))) return -1;
  return 0;
}

// The expression is evaluated on the engine's current record, the handler on the image passed in,
// so both must be the same record. A result of zero or below from the expression rejects, and the
// handler is then not called.
bool TCB4Table::FilterRecord(const char* image) {
  bool accepted = true;
  if (filterExpr_) {
    const int r = expr4true(filterExpr_.get());
    accepted = r > 0;
    if (!accepted) return false;
  }
  if (OnFilterRecord) {
    // In the Filter state ActiveRecordBuffer hands out filterImage_, so fields read inside the
    // handler show this record and not the dataset's row. The former image and state come back
    // even when the handler throws, which also lets such calls nest.
    const ds::DataSetState old = SetTempState(ds::DataSetState::Filter);
    const char* savedImage = filterImage_;
    filterImage_ = image;
    ds::ScopeExit restore([&] {
      filterImage_ = savedImage;
      RestoreState(old);
    });
    OnFilterRecord(*this, accepted);
  }
  return accepted;
}

void TCB4Table::parseFilter(const QString& text) {
  filterExpr_.reset();
  if (text.isEmpty()) return;
  // The engine compares the expression with stored bytes, so the text is brought into the table's
  // code page first.
  const std::string bytes = xb::codepage::fromUtf16(text.toStdU16String(), CodePage);
  Expr4Ptr e;
  if (!parseOnTable(bytes, e)) {
    // An error the engine has recorded goes out first because it is more exact; the general
    // message serves a parse that failed without one.
    if (code4errorCode(engine(), r4check) != 0) RaisePendingError();
    ds::databaseError(
        ds::formatMessage("Error in filter expression: %s", text.toUtf8().constData()));
  }
  filterExpr_ = std::move(e);
}

// The text is parsed before it is stored, so one that does not parse raises its error before
// StoreFilterText is reached. On a closed table nothing is parsed and the text is merely kept.
void TCB4Table::SetFilterText(const QString& text) {
  if (Active()) {
    CheckBrowseMode();
    if (text != Filter()) {
      parseFilter(text);
      if (Filtered()) {
        CursorPosChanged();
        pending_ = 1;
      }
    }
  }
  StoreFilterText(text);
  if (Active() && Filtered()) First();
}

// While the table is open the filter takes effect if there is an expression or a handler to run;
// otherwise the flag is stored and filterActive_ stays false. The dataset goes to the first record
// even when the value is unchanged.
void TCB4Table::SetFiltered(bool value) {
  if (!Active()) {
    StoreFiltered(value);
    return;
  }
  CheckBrowseMode();
  if (value != Filtered()) {
    pending_ = 1;
    filterActive_ = value && (filterExpr_ || OnFilterRecord);
  }
  StoreFiltered(value);
  First();
}

// Locate ------------------------------------------------------------------------------

bool TCB4Table::tagCoversFields(const std::vector<ds::Field*>& fields, bool caseInsensitive) {
  // A string field can be sought in the tag just when the tag treats case as the search does.
  // Other kinds have no case and pass.
  for (const ds::Field* f : fields)
    if (f->IsStringKind() && caseInsensitive != caseInsensitiveTag_) return false;
  if (fields.size() > indexFields_.size()) return false;
  // The fields must be the leading ones of the tag in the same order. A tag on A, B, C covers A or
  // A, B, but not B, A and not B alone.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (indexFields_[i] != fields[i]) return false;
  return true;
}

// The before-scroll event comes even when nothing is found; the after-scroll event follows a hit
// alone.
bool TCB4Table::Locate(const QString& keyFields, const QVariant& keyValues,
                       ds::LocateOptions options) {
  DoBeforeScroll();
  const bool found = LocateKeys(keyFields, keyValues, true, options);
  if (found) {
    Resync({true, true});
    DoAfterScroll();
  }
  return found;
}

// The search runs with move off, so LocateKeys takes the engine back to the record it stood on and
// the row found is left in TempBuffer. No match gives an invalid variant, one result field its
// bare value, and several a list in the order of their names.
QVariant TCB4Table::Lookup(const QString& keyFields, const QVariant& keyValues,
                           const QString& resultFields) {
  if (!LocateKeys(keyFields, keyValues, false, {})) return {};
  ds::RecordBuffer& row = *TempBuffer();
  CalculateFields(row);
  const ds::DataSetState old = SetTempState(ds::DataSetState::CalcFields);
  ds::ScopeExit restore([&] { RestoreState(old); });
  const std::vector<ds::Field*> fields = GetFieldList(resultFields);
  if (fields.size() == 1) return fields.front()->AsVariant();
  QVariantList values;
  for (ds::Field* f : fields) values << f->AsVariant();
  return values;
}

// Tries three ways in turn: the selected tag, another index that fits the fields, and a scan from
// the start. Both searches leave the engine on some other record, so the last part puts it on the
// found record for a move or back on the old one.
bool TCB4Table::LocateKeys(const QString& keyFields, const QVariant& keyValues, bool move,
                           ds::LocateOptions options) {
  CheckBrowseMode();
  CursorPosChanged();
  const std::vector<ds::Field*> fields = GetFieldList(keyFields);
  const ds::IndexDef* other = nullptr;
  bool indexPath = tagCoversFields(fields, options.caseInsensitive);
  if (!indexPath) {
    UpdateIndexDefs();
    QStringList names;
    for (const ds::Field* f : fields) names << f->FieldName();
    other = indexDefs_.GetIndexForFields(names.join(u';'), options.caseInsensitive);
    indexPath = other != nullptr;
  }
  auto returnRecord = static_cast<std::int32_t>(d4recNo(handle_));
  bool found = false;
  found = indexPath ? seekLocate(fields, keyValues, other, options)
                    : scanLocate(fields, keyValues, options);
  if (found && move) {
    // A remembered position would take the next relative read away from the record just found, so
    // it is dropped.
    savedPosition_ = -1;
    returnRecord = static_cast<std::int32_t>(d4recNo(handle_));
  }
  if (returnRecord > 0) {
    // A number above the count means the engine stood past the end: with 10 records it was at 11.
    // No record can be gone to there, so the place is reached again by a step past the last
    // record, and 3 is the answer that proves it.
    if (returnRecord > d4recCount(handle_)) {
      int rc = d4bottom(handle_);
      if (rc == 0 || rc == 3) rc = d4skip(handle_, 1);
      found = found && rc == 3;
    } else {
      found = found && d4go(handle_, returnRecord) == 0;
    }
    if (!found) resetPendingError();
  }
  return found;
}

// Writes the values into a blank record image, seeks the key made from it, and then tests the
// record reached against the values themselves, because a seek may stop at a neighbouring key.
bool TCB4Table::seekLocate(const std::vector<ds::Field*>& fields, const QVariant& values,
                           const ds::IndexDef* other, ds::LocateOptions options) {
  auto& temp = static_cast<CB4Row&>(*TempBuffer());
  initImage(temp.image);
  {
    // The Filter state turns field writes toward filterImage_, here the temporary image.
    // SetFieldData also lets read-only fields be written in this state and sends no change event,
    // so the visible row is not disturbed.
    const ds::DataSetState old = SetTempState(ds::DataSetState::Filter);
    const char* savedImage = filterImage_;
    filterImage_ = temp.image.data();
    ds::ScopeExit restore([&] {
      filterImage_ = savedImage;
      RestoreState(old);
    });
    const QVariantList list =
        values.typeId() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    // A list shorter than the fields gives invalid variants for the rest, as value() does past the
    // end.
    for (std::size_t i = 0; i < fields.size(); ++i)
      fields[i]->SetAsVariant(fields.size() > 1 || list.size() > 1 ? list.value(static_cast<int>(i))
                                                                   : list.value(0));
  }
  TAG4* selected = d4tagSelected(handle_);
  const bool savedExpressionTag = expressionTag_;
  // Runs on every way out, errors included. It also runs before LocateKeys goes to its record, so
  // that move is made with the former tag selected again.
  ds::ScopeExit reselect([&] {
    if (other == nullptr) return;
    d4tagSelect(handle_, selected);
    expressionTag_ = savedExpressionTag;
  });
  if (other != nullptr) {
    QString tagName, fileName;
    resolveIndex(other->name, false, tagName, fileName);
    TAG4* tag = nullptr;
    if (!tagName.isEmpty() && !fileName.isEmpty()) {
      INDEX4* index = findIndexFile(IndexFileName(fileName));
      if (index == nullptr) index = findIndexFile(fileName);
      if (index == nullptr) {
        // The engine's own error goes first; the fixed code is checked in case RaisePendingError
        // returns.
        RaisePendingError();
        Check(xb::e4open);
      }
      tag = i4tag(index, tagName.toUtf8().constData());
      if (tag == nullptr) {
        RaisePendingError();
        Check(xb::e4tagName);
      }
    }
    d4tagSelect(handle_, tag);
    expressionTag_ = false;  // definitions found by fields are analysed ones
    if (tag == nullptr) return false;
  }
  prepareKeyExpr(static_cast<int>(fields.size()));
  int answer = seekKey(KeyBuffer{false, 0, temp.image});
  // 0 is a key found and 2 a stop at the next higher key. Both leave a record to test with
  // matches; other answers leave none.
  if (answer != 0 && answer != 2) {
    resetPendingError();
    return false;
  }
  FieldBytes bytes;
  const bool bytewise = locateBytes(fields, values, options, bytes);
  Expr4Ptr expr;
  // An expression that cannot be parsed is an error, not a record that is missing.
  if (!bytewise && !parseOnTable(BuildLocateExpression(fields, values, options), expr))
    RaisePendingError();
  auto matches = [&] {
    if (!bytewise) return expr4true(expr.get()) > 0;
    const char* record = d4record(handle_);
    for (const auto& [offset, text] : bytes)
      if (std::memcmp(record + offset, text.data(), text.size()) != 0) return false;
    return true;
  };
  bool found = matches();
  // Records of the key that the table does not show are passed over.
  if (answer == 2) answer = 0;
  // Records that match lie together in the tag, so the walk can end at the first one that does not
  // match. The end of the table gives a nonzero answer and counts as not found.
  while (found && answer == 0 && RecordAccepted() != 0) {
    answer = d4skip(handle_, 1);
    found = answer == 0 && matches();
  }
  // Lookup reads its result from this row, so the key image is replaced with the record found.
  if (found) temp.image.assign(d4record(handle_), static_cast<std::size_t>(recordSize_));
  return found;
}

// What the expression's FIELD=PADR('text',width) holds a record to: a text
// shorter than the field padded with blanks, a longer one cut at a whole
// character (then only that much compared, as a shorter right side is).
bool TCB4Table::locateBytes(const std::vector<ds::Field*>& fields, const QVariant& values,
                            ds::LocateOptions options, FieldBytes& out) {
  // Upper case and leading parts need the expression's functions, so they are left to
  // BuildLocateExpression.
  if (options.caseInsensitive || options.partialKey) return false;
  const bool many = fields.size() > 1 || values.typeId() == QMetaType::QVariantList;
  const QVariantList list = many ? values.toList() : QVariantList{values};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ds::Field& f = *fields[i];
    const int n = f.FieldNo();
    if (f.DataType() != ds::FieldType::String || n <= 0 ||
        types_[static_cast<std::size_t>(n - 1)] != 'C' || f.Size() != fieldWidth(n))
      return false;
    std::string text = xb::codepage::fromUtf16(
        list.value(static_cast<qsizetype>(i)).toString().toStdU16String(), CodePage);
    if (f.Transliterate) text = TranslateChars(text, true);
    // A zero byte ends the expression's text: that error stays the expression's.
    if (text.find('\0') != std::string::npos) return false;
    // At width 5 "AB" becomes "AB" with three blanks and "ABCDEFG" becomes "ABCDE". A null value
    // has empty text and so looks for a field of blanks.
    const auto width = static_cast<std::size_t>(f.Size());
    if (text.size() < width)
      text.resize(width, ' ');
    else if (text.size() > width)
      text.resize(xb::codepage::safePrefixLength(text, width));
    out.emplace_back(static_cast<std::size_t>(fieldOffset(n)), std::move(text));
  }
  return true;
}

// Makes the search a temporary filter and reads the first record that passes it, so ranges and
// deleted records are treated as in ordinary walking. The row lands in TempBuffer, as with
// seekLocate.
bool TCB4Table::scanLocate(const std::vector<ds::Field*>& fields, const QVariant& values,
                           ds::LocateOptions options) {
  const std::string expr = BuildLocateExpression(fields, values, options);
  const std::uint8_t pending = pending_;
  Expr4Ptr savedFilter = std::move(filterExpr_);
  // GetRecord clears pending_ and the search takes the place of filterExpr_, so both are put back
  // here. It is set up before the parse so that an error there also restores them.
  ds::ScopeExit restore([&] {
    pending_ = pending;
    filterExpr_ = std::move(savedFilter);
    filterActive_ = Filtered() && (filterExpr_ || OnFilterRecord);
  });
  if (!expr.empty()) {
    std::string text = expr;
    // The parsed filter has been moved aside, so its text is joined to the search to keep hidden
    // records hidden. The brackets keep an .OR. in either part from reaching across the .AND.
    if (Filtered() && !Filter().isEmpty())
      text = "(" + xb::codepage::fromUtf16(Filter().toStdU16String(), CodePage) + ") .AND. (" +
             expr + ")";
    if (!parseOnTable(text, filterExpr_)) RaisePendingError();
    filterActive_ = true;
  }
  pending_ = 1;
  return GetRecord(*TempBuffer(), ds::GetMode::Next, false) == ds::GetResult::Ok;
}

// Joins one condition per field with .AND., for example NAME=PADR('AB',5) .AND. QTY=3. Names and
// values are written into the text, so strings go through QuoteXbaseString.
std::string TCB4Table::BuildLocateExpression(const std::vector<ds::Field*>& fields,
                                             const QVariant& values, ds::LocateOptions options) {
  const bool many = fields.size() > 1 || values.typeId() == QMetaType::QVariantList;
  const QVariantList list = values.toList();
  auto bytesOf = [&](const QString& s) {
    return xb::codepage::fromUtf16(s.toStdU16String(), CodePage);
  };
  std::string result;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ds::Field& f = *fields[i];
    const QVariant v = many ? list.value(static_cast<int>(i)) : values;
    const bool null = v.isNull() || !v.isValid();
    const std::string name = f.FieldName().toStdString();
    std::string fieldExpr = f.DataType() == ds::FieldType::WideString ? "STR(" + name + ")" : name;
    QString valueText = v.toString();
    if (options.caseInsensitive && f.IsStringKind()) {
      valueText = valueText.toUpper();
      fieldExpr = "UPPER(" + fieldExpr + ")";
    }
    std::string term;
    const bool last = i + 1 == fields.size();
    // The leading-part search applies to the last field alone; those before it must match whole.
    // "AB" gives LEFT(NAME,2)='AB'.
    if (last && options.partialKey && f.IsStringKind()) {
      std::string text = bytesOf(valueText);
      if (f.Transliterate) text = TranslateChars(text, true);
      term =
          "LEFT(" + fieldExpr + "," + std::to_string(text.size()) + ")=" + QuoteXbaseString(text);
    } else {
      switch (f.DataType()) {
        case ds::FieldType::String: {
          std::string text = bytesOf(valueText);
          if (f.Transliterate) text = TranslateChars(text, true);
          const auto width = static_cast<std::size_t>(f.Size());
          // Taken before the cut, so a long text that loses half a double-byte character is not
          // padded. Without the padding of a short text, 'AB' would also match "ABC", since =
          // compares as far as its right side goes.
          const bool shorter = text.size() < width;
          if (text.size() > width) text.resize(xb::codepage::safePrefixLength(text, width));
          std::string quoted = QuoteXbaseString(text);
          if (shorter) quoted = "PADR(" + quoted + "," + std::to_string(width) + ")";
          term = fieldExpr + "=" + quoted;
          break;
        }
        case ds::FieldType::Smallint:
        case ds::FieldType::Integer:
          term = fieldExpr + "=" + (null ? std::string("0") : bytesOf(valueText));
          break;
        case ds::FieldType::Boolean:
          term = fieldExpr + "=" + (v.toBool() ? ".T." : ".F.");
          break;
        case ds::FieldType::Float:
        case ds::FieldType::Currency:
          // Fifteen digits drop the noise of binary fractions: 0.1 + 0.2 is written as 0.3.
          term =
              fieldExpr + "=" +
              (null ? std::string("0")
                    : FixDecimalPoint(QString::number(v.toDouble(), 'g', 15).toStdString(), '.'));
          break;
        case ds::FieldType::Date: {
          const QDate d = v.toDate();
          // Dates are compared as text, 5 March 2024 as "20240305". A null or invalid date becomes
          // one blank, which the eight blanks of an empty date match.
          term = "DTOS(" + fieldExpr + ")=\"" +
                 (null || !d.isValid() ? std::string(" ") : d.toString("yyyyMMdd").toStdString()) +
                 "\"";
          break;
        }
        case ds::FieldType::DateTime: {
          if (null) {
            term = fieldExpr + "<DATETIME(0,1,1)";
          } else {
            const QDateTime t = v.toDateTime();
            auto args = [](const QDateTime& x) {
              return ds::formatMessage("%d,%d,%d,%d,%d,%d", x.date().year(), x.date().month(),
                                       x.date().day(), x.time().hour(), x.time().minute(),
                                       x.time().second());
            };
            // The span of one second takes in stored fractions: 10:00:00 finds times from 10:00:00
            // up to but not including 10:00:01.
            term = fieldExpr + ">=DATETIME(" + args(t) + ") .and. " + fieldExpr + "<DATETIME(" +
                   args(t.addSecs(1)) + ")";
          }
          break;
        }
        case ds::FieldType::WideString:
          ds::databaseError(ds::formatMessage(
              "Locating field %s of type widestring is not supported", fieldExpr.c_str()));
        default:
          term = fieldExpr + "=" + bytesOf(valueText);
          break;
      }
    }
    result = result.empty() ? term : result + " .AND. " + term;
  }
  return result;
}

}  // namespace data
