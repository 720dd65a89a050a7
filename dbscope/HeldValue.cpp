/*
 * Carries a field value between records in two steps: Take picks a kind from the source field's
 * type and fills the one member that goes with it, and Put chooses the setter by that kind alone.
 * The target's own type is not consulted here.
 */
#include "HeldValue.h"

namespace dbscope {

HeldValue HeldValue::Take(const ds::Field& from) {
  HeldValue v;
  // Tested before the type, so a blank number or date keeps the kind Null and Put clears the
  // target.
  if (from.IsNull()) return v;
  switch (from.DataType()) {
    case ds::FieldType::Date:
    case ds::FieldType::DateTime:
      v.kind = Kind::When;
      v.when = from.AsDateTime();
      break;
    case ds::FieldType::Smallint:
    case ds::FieldType::Integer:
    case ds::FieldType::Float:
    case ds::FieldType::Currency:
      v.kind = Kind::Number;
      v.number = from.AsFloat();
      break;
    case ds::FieldType::Boolean:
      v.kind = Kind::Truth;
      v.truth = from.AsBoolean();
      break;
    case ds::FieldType::WideString:
      v.kind = Kind::Text;
      v.text = from.AsString();
      break;
    default:
      v.kind = Kind::Bytes;
      v.bytes = from.AsBytes();
      break;
  }
  return v;
}

void HeldValue::Put(ds::Field& to) const {
  switch (kind) {
    case Kind::Null:
      to.Clear();
      break;
    case Kind::Bytes:
      to.SetAsBytes(bytes);
      break;
    case Kind::Text:
      to.SetAsString(text);
      break;
    case Kind::Number:
      to.SetAsFloat(number);
      break;
    case Kind::When:
      to.SetAsDateTime(when);
      break;
    case Kind::Truth:
      to.SetAsBoolean(truth);
      break;
  }
}

}  // namespace dbscope
