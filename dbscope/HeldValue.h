#pragma once
// A field's value taken from one record and set into a field of another
// record or table: dates and times as date-times, numbers as numbers,
// logicals as logicals, character and memo bytes as they are stored (a wide
// field takes them through the code page), wide text as Unicode, so a wide
// field copied to a wide field keeps characters the code page lacks. An
// empty value stays empty (a blank number is not made 0).
#include <QDateTime>
#include <QString>
#include <string>

#include "dataset/Field.h"

namespace dbscope {

struct HeldValue {
  enum class Kind { Null, Bytes, Text, Number, When, Truth };
  Kind kind = Kind::Null;
  std::string bytes;
  QString text;
  double number = 0;
  QDateTime when;
  bool truth = false;

  static HeldValue Take(const ds::Field& from);
  // Raises when the field refuses the value.
  void Put(ds::Field& to) const;
};

}  // namespace dbscope
