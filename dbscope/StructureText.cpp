/*
 * Formats the engine's field list as text, reading entries until one has a null name.
 */
#include "StructureText.h"

#include <memory>
#include <stdexcept>

#include "compat/Field4.h"

namespace dbscope {

QString StructureText(DATA4* data) {
  QString out;
  // The engine allocates the array, so u4free releases it, also when building the text throws.
  const std::unique_ptr<FIELD4INFO, void (*)(void*)> info(d4fieldInfo(data), u4free);
  if (!info) throw std::runtime_error("欄位資訊無法取得。");
  for (const FIELD4INFO* f = info.get(); f->name != nullptr; ++f)
    out += QStringLiteral("{\"%1\",'%2',%3,%4},\r\n")
               .arg(QString::fromLatin1(f->name), QChar(static_cast<char16_t>(f->type)))
               .arg(f->len)
               .arg(f->dec);
  return out;
}

}  // namespace dbscope
