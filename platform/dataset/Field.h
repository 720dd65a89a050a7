#pragma once
// A field of a dataset: its value in the dataset's current record buffer, in
// the kinds callers ask for. Values are kept natively (FieldValue) by the
// dataset; a field converts between them and text, numbers, dates and
// QVariant. String fields hold code-page bytes and meet Unicode here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>
#include <string_view>

#include "dataset/DataSetTypes.h"
#include "xbase/CodePage.h"

namespace ds {

class DataSet;

class Field {
 public:
  Field(const QString& fieldName, FieldType dataType, int size = 0,
        FieldKind kind = FieldKind::Data);
  virtual ~Field() = default;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const QString& FieldName() const { return fieldName_; }
  QString DisplayName() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
  FieldType DataType() const { return dataType_; }
  FieldKind Kind() const { return kind_; }
  int Size() const { return size_; }
  int FieldNo() const { return fieldNo_; }  // 1-based for data fields, 0 or less otherwise
  bool Calculated() const { return kind_ == FieldKind::Calculated; }
  bool Lookup() const { return kind_ == FieldKind::Lookup; }
  bool IsBlob() const { return isBlobType(dataType_); }
  bool IsStringKind() const {
    return dataType_ == FieldType::String || dataType_ == FieldType::WideString;
  }
  DataSet* dataSet() const { return dataSet_; }

  bool ReadOnly = false;
  bool Required = false;
  bool Transliterate = true;
  int Precision = 0;

  // Lookup fields: the value of LookupResultField in LookupDataSet on the
  // row whose LookupKeyFields equal this dataset's KeyFields.
  DataSet* LookupDataSet = nullptr;
  QString LookupKeyFields;
  QString LookupResultField;
  QString KeyFields;

  std::function<void(Field&)> OnChange;
  // Runs before a value is stored; it may throw to refuse it.
  std::function<void(Field&, const FieldValue&)> OnValidate;
  // The text a control shows (displayText) or edits, and the store of a
  // typed text; without them the value as text.
  std::function<QString(const Field&, bool displayText)> OnGetText;
  std::function<void(Field&, const QString&)> OnSetText;
  QString DisplayText() const { return OnGetText ? OnGetText(*this, true) : AsString(); }
  QString Text() const { return OnGetText ? OnGetText(*this, false) : AsString(); }
  void SetText(const QString& text);

  // Reading. A null value reads as an empty text, 0, false or an invalid date.
  bool IsNull() const;
  FieldValue Value() const;
  QString AsString() const;
  std::string AsBytes() const;  // String fields: the code-page bytes
  std::int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  QDate AsDate() const;
  QDateTime AsDateTime() const;
  QVariant AsVariant() const;

  // Writing (through the dataset's state checks).
  void SetValue(const FieldValue& value);
  void SetAsString(const QString& text);
  void SetAsBytes(const std::string& bytes);
  void SetAsInteger(std::int32_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDate(const QDate& date);
  void SetAsDateTime(const QDateTime& dateTime);
  void SetAsVariant(const QVariant& value);
  void Clear();

  // A native value as a number (text parsed, 0 when it is none).
  static double NumberOf(const FieldValue& value);
  // A native value as AsString gives it (String bytes in the code page).
  static QString TextOf(const FieldValue& value, xb::CodePageId codePage);

  // The dataset's hooks: validation before a store and the change event.
  void Validate(const FieldValue& value);
  void Change();
  bool blobModified = false;

 private:
  friend class DataSet;
  FieldValue fromText(const QString& text) const;
  FieldValue fromNumber(double value) const;

  QString fieldName_;
  QString displayLabel_;
  FieldType dataType_;
  int size_;
  FieldKind kind_;
  int fieldNo_ = 0;
  int calcSlot_ = -1;  // place in the record buffer's calculated values
  DataSet* dataSet_ = nullptr;
  bool validating_ = false;
};

// Code-page bytes as text; plain ASCII, the usual case, is copied straight.
QString textFromBytes(std::string_view bytes, xb::CodePageId codePage);

// Julian day numbers and Qt dates.
QDate dateFromJulian(std::int32_t julianDay);
std::int32_t julianFromDate(const QDate& date);

}  // namespace ds
