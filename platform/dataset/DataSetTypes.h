#pragma once
// The small types the dataset machinery shares: states, field kinds, the
// native value of a field, get-record modes and results, bookmark flags and
// the data events that datasets send to their data sources.
#include <QString>
#include <cstdint>
#include <string>
#include <variant>

namespace ds {

enum class DataSetState {
  Inactive,
  Browse,
  Edit,
  Insert,
  SetKey,
  CalcFields,
  Filter,
  NewValue,
  OldValue,
  CurValue,
  BlockRead,
  InternalCalc,
  Opening
};

inline bool isEditMode(DataSetState s) {
  return s == DataSetState::Edit || s == DataSetState::Insert || s == DataSetState::SetKey;
}

enum class FieldType {
  Unknown,
  String,
  WideString,
  Smallint,
  Integer,
  Float,
  Currency,
  Boolean,
  Date,
  DateTime,
  Memo,
  Blob,
  TypedBinary,
  DBaseOle
};

inline bool isBlobType(FieldType t) {
  return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::TypedBinary ||
         t == FieldType::DBaseOle;
}

inline bool isNumberType(FieldType t) {
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Float ||
         t == FieldType::Currency;
}

enum class FieldKind { Data, Calculated, Lookup, InternalCalc };

// A date as its julian day number; 0 stands for a date that is none.
struct DateValue {
  std::int32_t julianDay = 0;
  bool operator==(const DateValue&) const = default;
};
struct DateTimeValue {
  std::int32_t julianDay = 0;
  std::int32_t millis = 0;  // since midnight
  bool operator==(const DateTimeValue&) const = default;
};

// The native value of a field as datasets exchange it: String fields hold
// code-page bytes, WideString fields UTF-16, Smallint and Integer fields
// int32, Float and Currency fields double. Empty (monostate) is null.
using FieldValue = std::variant<std::monostate, std::string, std::u16string, std::int32_t, double,
                                bool, DateValue, DateTimeValue>;

enum class GetMode { Current, Next, Prior };
enum class GetResult { Ok, Bof, Eof, Error };
enum class BookmarkFlag : std::uint8_t { Current = 0, Bof = 1, Eof = 2, Inserted = 3 };

// Bookmarks are the bytes a dataset chooses; empty is no bookmark.
using Bookmark = std::string;

enum class DataEventKind {
  FieldChange,
  RecordChange,
  DataSetChange,
  DataSetScroll,
  LayoutChange,
  UpdateRecord,
  UpdateState,
  CheckBrowseMode,
  PropertyChange,
  FieldListChange,
  FocusControl
};

// UpdateState's info when a DataSetChange follows at once (the controls
// enabled again): a link shows a changed editing state with that change.
constexpr int kDataSetChangeFollows = 1;

enum class DataAction { Fail, Abort, Retry };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

struct ResyncMode {
  bool exact = false;
  bool center = false;
};

enum class BlobStreamMode { Read, Write, ReadWrite };

}  // namespace ds
