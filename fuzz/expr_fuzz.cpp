// Any text as an expression over a record with fields of every kind: parse
// answers an error or an expression, and evaluation never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FakeRecord.h"
#include "xbase/Expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FakeRecord* record = [] {
    auto* r = new FakeRecord;
    r->field("NAME", 'C', 10).field("AMT", 'N', 10, 2).field("BORN", 'D', 8).field("OK", 'L', 1);
    r->field("WIDE", 'W', 8).field("STAMP", 'T', 8);
    r->setC("NAME", "\xA6\x5C\xA5\x40xy").setN("AMT", -12.5).setD("BORN", "20200229");
    r->setL("OK", true).setW("WIDE", u"吉祥");
    return r;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  int code = 0;
  auto expr = xb::Expression::parse(text, *record, xb::CodePageId::Cp950, error, code);
  if (expr) {
    const xb::Value v = expr->evaluate(*record);
    if (v.type == xb::Value::Type::Character && static_cast<int>(v.text.size()) > 65536) return 0;
  }
  return 0;
}
