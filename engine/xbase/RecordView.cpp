/*
 * Answers questions about layout from the table, but decodes field values from the image given to
 * the view, at each field's offset.
 */
#include "xbase/RecordView.h"

#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

namespace xb {

int RecordView::fieldCount() const {
  return table_.fieldCount();
}

int RecordView::fieldIndex(std::string_view name) const {
  return table_.fieldIndex(name);
}

const FieldInfo& RecordView::fieldInfo(int index) const {
  return table_.fieldInfo(index);
}

CodePageId RecordView::codePage() const {
  return table_.codePage();
}

Value RecordView::fieldValue(int index) const {
  const FieldInfo& f = table_.fieldInfo(index);
  const char* p = image_.data() + f.offset;
  Value v;
  if (f.isMemo()) {
    std::uint32_t block = 0;
    // Block 0 or no block leaves this empty text as the value.
    v = Value::character({});
    if (fieldcodec::memoBlock(f, p, block)) table_.readMemo(block, v.text);
  } else {
    v = fieldcodec::value(f, p);
  }
  const FieldInfo* flags = table_.nullFlags();
  // The null bits lie in a field of the same image, so the whole image is passed, not the field's
  // bytes.
  if (flags && f.nullable() && fieldcodec::nullBit(*flags, f.nullBit, image_.data()))
    v.isNull = true;
  return v;
}

}  // namespace xb
