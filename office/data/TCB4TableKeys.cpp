// The table component's keys: key buffers and the set-key state, seeks by
// key values, and key ranges.
#include <cstring>

#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "xbase/CodePage.h"
#include "xbase/Date.h"

namespace data {

namespace {

// Builds keys from field values and uses them for seeks and ranges. A key buffer is a record image
// with a changed flag and a field count; in the SetKey state the fields work on the buffer that
// currentKey_ names. The engine evaluates key expressions on its own record, so an image is copied
// there and the record marked unchanged, to keep key bytes out of the file. prepareKeyExpr must
// run before a seek, as it sets the expression and type used. The kiCur buffers hold the range in
// force.
KeyBuffer clearedLike(const std::string& blankImage) {
  return KeyBuffer{false, 0, blankImage};
}

}  // namespace

void TCB4Table::prepareKeyExpr(int fieldCount) {
  TAG4* tag = d4tagSelected(handle_);
  // Without a tag the type becomes 0, which makes seekKey raise.
  if (tag == nullptr) {
    seekKeyExpr_.reset();
    seekKeySource_.clear();
    seekKeyLength_ = 0;
    seekKeyType_ = 0;
    seekKeyIsDate_ = false;
    return;
  }
  const std::string expression = t4expr(tag);
  std::string text = expression;
  // A partial key is cut at the plus sign after its last given field. For "CUST+CODE+LINE" and two
  // fields, the second plus is at 9 and the text becomes "CUST+CODE"; for three fields no further
  // plus is found and the whole expression stays. Expression tags are not cut, since a plus in
  // them need not separate fields.
  if (!expressionTag_ && fieldCount > 0) {
    std::size_t at = std::string::npos;
    for (int i = 0, from = 0; i < fieldCount; ++i) {
      at = expression.find('+', static_cast<std::size_t>(from));
      if (at == std::string::npos) break;
      from = static_cast<int>(at) + 1;
    }
    if (at != std::string::npos) {
      text = expression.substr(0, at);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    }
  }
  // The same text as last time keeps its parsed expression, so repeated seeks do not parse again.
  if (text == seekKeySource_ && seekKeyExpr_) return;
  // Cleared before parsing, so that a failed parse leaves no old expression that looks current.
  seekKeyExpr_.reset();
  seekKeySource_.clear();
  if (!parseOnTable(text, seekKeyExpr_)) RaisePendingError();
  seekKeySource_ = text;
  seekKeyLength_ = expr4len(seekKeyExpr_.get());
  const char type = static_cast<char>(expr4type(seekKeyExpr_.get()));
  // Dates are handled as text keys from here on, with the flag telling them apart.
  seekKeyIsDate_ = type == 'D';
  seekKeyType_ = type == 'D' ? 'C' : type;
}

std::string TCB4Table::evaluateKeyText(EXPR4* expr, int length) {
  std::string key;
  evaluateKeyText(expr, length, key);
  return key;
}

// The result is copied with its length, cut to at most the given one. A failed evaluation gives an
// empty key.
void TCB4Table::evaluateKeyText(EXPR4* expr, int length, std::string& key) {
  char* result = nullptr;
  const int n = expr4vary(expr, &result);
  if (n < 0 || result == nullptr)
    key.clear();
  else
    key.assign(result, static_cast<std::size_t>(std::min(n, length)));
}

// Expects prepareKeyExpr to have run for this buffer's field count. The engine's current record is
// overwritten by the key image.
int TCB4Table::seekKey(const KeyBuffer& buffer) {
  std::memcpy(d4record(handle_), buffer.image.data(), static_cast<std::size_t>(recordSize_));
  // Left marked as changed, the key image could be written over a real record when the seek moves
  // on.
  d4changed(handle_, 0);
  if (seekKeyType_ == 'C' || seekKeyType_ == 'W')
    return seekText(evaluateKeyText(seekKeyExpr_.get(), seekKeyLength_), seekKeyIsDate_);
  if (seekKeyType_ == 'N') return d4seekDouble(handle_, expr4double(seekKeyExpr_.get()));
  ds::databaseError("Error in tag evaluation");
}

int TCB4Table::seekValue(const ds::Field& field) {
  // In the SetKey state the field gives the value from the lookup buffer, not that of the active
  // row. The guard restores the state even if reading raises.
  const ds::DataSetState old = SetTempState(ds::DataSetState::SetKey);
  currentKey_ = kiLookup;
  ds::FieldValue v;
  {
    ds::ScopeExit restore([&] { RestoreState(old); });
    v = field.Value();
  }
  std::string key;
  switch (seekKeyType_) {
    case 'I':
      // Rounds to the nearest whole number, halves away from zero: 2.5 seeks "3".
      key = std::to_string(std::lround(ds::Field::NumberOf(v)));
      break;
    case 'L': {
      const bool* b = std::get_if<bool>(&v);
      // A value that is not a bool, such as a null, seeks as "F".
      key = b && *b ? "T" : "F";
      break;
    }
    case 'T': {
      ds::DateTimeValue t;
      if (const auto* x = std::get_if<ds::DateTimeValue>(&v)) t = *x;
      int y = 0, m = 0, d = 0;
      xb::date::ymdFromJulian(t.julianDay, y, m, d);
      // For 45296789 milliseconds s is 45296, which gives 12:34:56 and a remainder of 789, so the
      // key ends in "12:34:56:789".
      const int s = t.millis / 1000;
      key = ds::formatMessage("%04d%02d%02d%02d:%02d:%02d:%03d", y, m, d, s / 3600, s / 60 % 60,
                              s % 60, t.millis % 1000);
      break;
    }
    case 'W': {
      std::u16string text;
      if (const auto* w = std::get_if<std::u16string>(&v)) text = *w;
      // Each unit goes in low byte first: the letter A becomes 41 00 in hex. Because of such zero
      // bytes the seek passes a length; d4seek would stop at the first of them.
      for (char16_t u : text) {
        key.push_back(static_cast<char>(u & 0xFF));
        key.push_back(static_cast<char>(u >> 8));
      }
      return d4seekN(handle_, key.data(), static_cast<short>(key.size()));
    }
    case 'Y':
      // Four decimals are always written, so 12.5 becomes "12.5000".
      key = FixDecimalPoint(QString::number(ds::Field::NumberOf(v), 'f', 4).toStdString(), '.');
      break;
    default:
      ds::databaseError(ds::formatMessage("Unsupported keytype: \"%c\"", seekKeyType_));
  }
  return d4seek(handle_, key.c_str());
}

void TCB4Table::SetKeyBuffer(KeyIndex which, bool clear) {
  CheckBrowseMode();
  currentKey_ = which;
  // Cancel takes the buffer back from this copy. Without clear, the earlier key values stay and
  // can be edited further.
  keyBuffers_[kiSave] = keyBuffers_[which];
  if (clear) {
    std::string blank;
    initImage(blank);
    keyBuffers_[which] = clearedLike(blank);
  }
  SetState(ds::DataSetState::SetKey);
  // The modified flag stands in for the buffer's changed flag during entry, and postKeyBuffer
  // stores it back.
  SetModified(keyBuffers_[which].changed);
  DataEvent(ds::DataEventKind::DataSetChange);
}

void TCB4Table::postKeyBuffer(bool commit) {
  DataEvent(ds::DataEventKind::CheckBrowseMode);
  // A key that was never touched stays unchanged, and setCursorRange then treats it as no bound at
  // all.
  if (commit)
    keyBuffers_[currentKey_].changed = Modified();
  else
    keyBuffers_[currentKey_] = keyBuffers_[kiSave];
  SetState(ds::DataSetState::Browse);
  DataEvent(ds::DataEventKind::DataSetChange);
}

void TCB4Table::Post() {
  TCB4DataSet::Post();
  // In the SetKey state there is no record to write: the entered key is kept and the table returns
  // to browsing.
  if (State() == ds::DataSetState::SetKey) postKeyBuffer(true);
}

void TCB4Table::Cancel() {
  TCB4DataSet::Cancel();
  if (State() == ds::DataSetState::SetKey) postKeyBuffer(false);
}

// Returns true if the texts went straight into the image and false if the field setters were used,
// which SetRange needs to know. More values than index fields raise in IndexFields.
bool TCB4Table::setKeyFields(KeyIndex which, const QVariantList& values) {
  if (expressionTag_) ds::databaseError("Cannot use array of Field values with Expression Indices");
  if (indexFields_.empty()) ds::databaseError("No index currently active");
  const int count = static_cast<int>(values.size());
  currentKey_ = which;
  if (putKeyTexts(keyBuffers_[which], values)) return true;
  const ds::DataSetState old = SetTempState(ds::DataSetState::SetKey);
  ds::ScopeExit restore([&] { RestoreState(old); });
  prepareKeyExpr(count);
  std::string blank;
  initImage(blank);
  currentKey_ = which;
  keyBuffers_[which] = clearedLike(blank);
  for (int i = 0; i < count; ++i) IndexFields(i).SetAsVariant(values[i]);
  keyBuffers_[which].fieldCount = count;
  keyBuffers_[which].changed = Modified();
  return false;
}

// Texts for a key of bare character fields go straight into the key image,
// as the fields' setters would put them there; false (nothing done) when a
// value or a field needs the setters.
bool TCB4Table::putKeyTexts(KeyBuffer& buffer, const QVariantList& values) {
  const std::size_t count = static_cast<std::size_t>(values.size());
  if (plainKeyParts_.empty() || count == 0 || count > plainKeyParts_.size()) return false;
  // All values are checked before the image is touched, so a false result leaves the buffer as it
  // was. A field with OnValidate goes through its setter, because the handler has to run.
  for (std::size_t i = 0; i < count; ++i) {
    const ds::Field& f = *indexFields_[i];
    if (values[static_cast<qsizetype>(i)].typeId() != QMetaType::QString ||
        f.DataType() != ds::FieldType::String || f.Kind() != ds::FieldKind::Data || f.OnValidate)
      return false;
  }
  initImage(buffer.image);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* text = static_cast<const QString*>(values[static_cast<qsizetype>(i)].constData());
    // Converted to the table's code page first, because field widths count bytes and not
    // characters.
    const std::string bytes = xb::codepage::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text->utf16()),
                            static_cast<std::size_t>(text->size())),
        CodePage);
    const auto [offset, width] = plainKeyParts_[i];
    putText(buffer.image.data() + offset, static_cast<std::size_t>(width), bytes);
  }
  // Set even for empty texts: a blank value is a real bound, not a missing one.
  buffer.changed = true;
  buffer.fieldCount = static_cast<int>(count);
  return true;
}

// A bound of a key of bare character fields is the bytes of its fields.
bool TCB4Table::plainBound(const KeyBuffer& buffer, RangeBound& bound) const {
  // With parts of 10 and 5 bytes and a field count of 1, the bound is the first 10 bytes only. An
  // unchanged buffer gives the length but no text, and is marked as not present. A count of 0
  // leaves the work to the expression.
  const auto count = static_cast<std::size_t>(buffer.fieldCount);
  if (plainKeyParts_.empty() || count == 0 || count > plainKeyParts_.size()) return false;
  bound = RangeBound{};
  for (std::size_t i = 0; i < count; ++i) {
    const auto [offset, width] = plainKeyParts_[i];
    bound.length += width;
    if (buffer.changed)
      bound.text.append(buffer.image, static_cast<std::size_t>(offset),
                        static_cast<std::size_t>(width));
  }
  bound.present = buffer.changed;
  return true;
}

bool TCB4Table::FindKey(const QVariantList& values) {
  CheckBrowseMode();
  setKeyFields(kiLookup, values);
  return GotoKey();
}

void TCB4Table::FindNearest(const QVariantList& values) {
  CheckBrowseMode();
  setKeyFields(kiLookup, values);
  GotoNearest();
}

bool TCB4Table::GotoKey() {
  CheckBrowseMode();
  DoBeforeScroll();
  // Announced before the seek, which takes the engine away from the active row whether or not it
  // finds anything.
  CursorPosChanged();
  const KeyBuffer& lookup = keyBuffers_[kiLookup];
  prepareKeyExpr(lookup.fieldCount);
  int answer = 0;
  // The test for zero is needed because strchr also finds the terminating zero of the list, so a
  // table without a tag would count as a match.
  if (seekKeyType_ && std::strchr("ILTWY", seekKeyType_)) {
    if (IndexFieldCount() != 1)
      ds::databaseError("Only searching on a single value with this key is supported");
    answer = seekValue(IndexFields(0));
  } else {
    answer = seekKey(lookup);
  }
  bool found = answer == 0;
  if (found && RecordAccepted() != 0) {
    // The key's first record is hidden: look on among the records of that key.
    const int n = std::max(1, std::min(lookup.fieldCount, IndexFieldCount()));
    std::vector<ds::Field*> fields(indexFields_.begin(), indexFields_.begin() + n);
    QVariantList values;
    {
      // The values are read back from the lookup buffer and become a condition, which tells where
      // the records of this key end.
      const ds::DataSetState old = SetTempState(ds::DataSetState::SetKey);
      currentKey_ = kiLookup;
      ds::ScopeExit restore([&] { RestoreState(old); });
      for (ds::Field* f : fields) values << f->AsVariant();
    }
    Expr4Ptr expr;
    if (!parseOnTable(
            BuildLocateExpression(fields, values.size() == 1 ? values.front() : values, {}),
            expr)) {
      // A condition that cannot be parsed counts as not found, and its error is cleared so that it
      // does not surface in a later call.
      resetPendingError();
      found = false;
    } else {
      int rc = 0;
      bool holds = true;
      // Ends at the first shown record of the key, at a record of another key, or when the skip
      // fails or runs out of records. Only the first case counts as found.
      do {
        rc = d4skip(handle_, 1);
        holds = rc == 0 && expr4true(expr.get()) > 0;
      } while (rc == 0 && holds && RecordAccepted() != 0);
      found = rc == 0 && holds;
    }
  }
  savedPosition_ = -1;
  // After a miss the displayed rows stay as they were.
  if (found) {
    Resync({true, true});
    DoAfterScroll();
  }
  return found;
}

void TCB4Table::GotoNearest() {
  CheckBrowseMode();
  DoBeforeScroll();
  CursorPosChanged();
  const KeyBuffer& lookup = keyBuffers_[kiLookup];
  prepareKeyExpr(lookup.fieldCount);
  // The answer is not needed: without an exact match the engine stops at the next key in order,
  // which is the record wanted.
  seekKey(lookup);
  savedPosition_ = -1;
  // A record the table does not show gives way to the next one it shows.
  Resync({false, true});
  DoAfterScroll();
}

void TCB4Table::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
  CheckBrowseMode();
  // The range of one key (a master's details) puts its texts in once.
  if (setKeyFields(kiRangeStart, startValues) && endValues == startValues) {
    keyBuffers_[kiRangeEnd] = keyBuffers_[kiRangeStart];
    currentKey_ = kiRangeEnd;
  } else {
    setKeyFields(kiRangeEnd, endValues);
  }
  ApplyRange();
}

void TCB4Table::ApplyRange() {
  CheckBrowseMode();
  // Setting the range already in force changes nothing and does not move the current row.
  if (setCursorRange()) First();
}

void TCB4Table::CancelRange() {
  CheckBrowseMode();
  // The engine is brought to the active row while the range still holds, so that Resync can show
  // the same row among all records.
  UpdateCursorPos();
  if (resetCursorRange()) Resync({});
}

bool TCB4Table::setCursorRange() {
  // The wanted bounds are compared with those in force, field counts included, so an unchanged
  // range costs no evaluation.
  if (keyBuffers_[kiRangeStart] == keyBuffers_[kiCurRangeStart] &&
      keyBuffers_[kiRangeEnd] == keyBuffers_[kiCurRangeEnd])
    return false;
  // The keys are evaluated on the engine's record buffer: keep the record.
  std::string saved;
  auto bound = [&](const KeyBuffer& kb) {
    RangeBound b;
    if (plainBound(kb, b)) return b;
    // Saved at the first bound that needs the engine's record. If both bounds are plain, saved
    // stays empty and nothing is put back below.
    if (saved.empty()) saved.assign(d4record(handle_), static_cast<std::size_t>(recordSize_));
    prepareKeyExpr(kb.fieldCount);
    b.length = seekKeyLength_;
    // An open end still reports its key length but is not present.
    if (!kb.changed) return b;
    std::memcpy(d4record(handle_), kb.image.data(), static_cast<std::size_t>(recordSize_));
    d4changed(handle_, 0);
    b.present = true;
    // Numeric keys are kept as a number and the others as text.
    if (seekKeyType_ == 'N') {
      b.numeric = true;
      b.number = expr4double(seekKeyExpr_.get());
    } else {
      b.text = evaluateKeyText(seekKeyExpr_.get(), seekKeyLength_);
      b.date = seekKeyIsDate_;
    }
    return b;
  };
  RangeBound start = bound(keyBuffers_[kiRangeStart]);
  RangeBound end = bound(keyBuffers_[kiRangeEnd]);
  if (!saved.empty()) {
    std::memcpy(d4record(handle_), saved.data(), saved.size());
    d4changed(handle_, 0);
  }
  // Range state changes only from here on, after both bounds have been worked out; a key that
  // raises leaves the old range in force.
  rangeActive_ = true;
  rangeStart_ = std::move(start);
  rangeEnd_ = std::move(end);
  // Numeric bounds have empty texts, so their numbers decide; for text bounds the numbers are both
  // at their default and the texts decide.
  rangeOneKey_ = rangeStart_.present && rangeEnd_.present && rangeStart_.text == rangeEnd_.text &&
                 rangeStart_.number == rangeEnd_.number;
  keyBuffers_[kiCurRangeStart] = keyBuffers_[kiRangeStart];
  keyBuffers_[kiCurRangeEnd] = keyBuffers_[kiRangeEnd];
  if (HasOption(toSequenceIndex)) measureRange();
  return true;
}

// Finds where the range lies in the index by fetching its first and last row into a spare buffer.
// A first row at 0.25 and a last one at 0.75 give a start of 0.25 and a span of 0.5. If no row is
// found, start is 0 and span 1.
void TCB4Table::measureRange() {
  const std::uint8_t pending = pending_;
  auto row = AllocRecordBuffer();
  ClearCalcFields(*row);
  pending_ = 1;
  rangeStartPosition_ =
      GetRecord(*row, ds::GetMode::Next, false) == ds::GetResult::Ok ? d4position(handle_) : 0;
  pending_ = 2;
  rangeSpan_ = GetRecord(*row, ds::GetMode::Prior, false) == ds::GetResult::Ok
                   ? d4position(handle_) - rangeStartPosition_
                   : 1.0;
  // The caller's pending move is put back, and as the engine was moved, its position is reported
  // as changed.
  pending_ = pending;
  CursorPosChanged();
}

bool TCB4Table::resetCursorRange() {
  // With no bound in force there is nothing to undo, and CancelRange then skips its Resync.
  if (!keyBuffers_[kiCurRangeStart].changed && !keyBuffers_[kiCurRangeEnd].changed) return false;
  rangeActive_ = false;
  rangeStart_ = RangeBound{};
  rangeEnd_ = RangeBound{};
  rangeOneKey_ = false;
  std::string blank;
  // The table may already be closed, in which case the image stays empty.
  if (handle_) initImage(blank);
  // Only the buffers in force are cleared. The wanted bounds remain, so a later ApplyRange sees a
  // difference and can set the same range again.
  keyBuffers_[kiCurRangeStart] = clearedLike(blank);
  keyBuffers_[kiCurRangeEnd] = clearedLike(blank);
  rangeStartPosition_ = 0;
  rangeSpan_ = 1.0;
  return true;
}

}  // namespace data
