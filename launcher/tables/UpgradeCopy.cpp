/*
 * Moves the records of one table into another whose fields may differ, and lists the values that
 * did not come through. copyRecords plans once: sharedPrefix measures the leading bytes that can
 * go as a block, pairFields matches fields by name and picks a conversion, and pairs inside the
 * block are dropped. Then each record is read, built up in the target and appended. Copier tells a
 * lost value, which adds a line and lets the copy go on, from an engine failure, which ends it.
 */
#include "launcher/tables/UpgradeCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "compat/Codes4.h"

namespace launcher {

namespace {

// Plain is not checked afterwards; the other three read the target back and compare.
enum class Kind { Plain, Checked, TextToWide, WideToText };

struct FieldPair {
  FIELD4* from;
  FIELD4* to;
  Kind kind;
};

template <class S>
S trimmed(S s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

std::string_view trimBoth(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.remove_suffix(1);
  return s;
}

// The value of a number text; false when it is not one.
bool parseNumber(std::string_view text, double& value) {
  const std::string s(trimBoth(text));
  // A blank number counts as 0, so a blank source and a target showing 0 are not a loss.
  if (s.empty()) {
    value = 0;
    return true;
  }
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // strtod must have used up the whole text: "12.50" passes, "12A" stops at the A and fails.
  return end != nullptr && *end == '\0';
}

std::vector<FieldPair> pairFields(DATA4* source, DATA4* target) {
  std::vector<FieldPair> pairs;
  CODE4* cb = target->codeBase;
  const int errFieldName = cb->errFieldName;
  // With this off, a name the target lacks comes back as a number below 1 instead of an engine
  // error. The caller's setting is restored after the loop.
  cb->errFieldName = 0;
  // From the last field to the first, as the copy has always gone.
  for (int j = d4numFields(source); j >= 1; --j) {
    FIELD4* from = d4fieldJ(source, j);
    const int n = d4fieldNumber(target, f4name(from));
    if (n < 1) continue;
    FIELD4* to = d4fieldJ(target, n);
    const int ft = f4type(from), tt = f4type(to);
    Kind kind = Kind::Checked;
    // C 10 into C 12 is Plain, C 12 into C 10 stays Checked, and C into W is converted whatever
    // the widths.
    if (tt == 'W' && ft == 'C')
      kind = Kind::TextToWide;
    else if (tt == 'C' && ft == 'W')
      kind = Kind::WideToText;
    else if (ft == tt && f4len(to) >= f4len(from) && f4decimals(to) >= f4decimals(from))
      kind = Kind::Plain;
    pairs.push_back({from, to, kind});
  }
  cb->errFieldName = errFieldName;
  return pairs;
}

bool anyNullable(DATA4* d) {
  for (int j = 1; j <= d4numFields(d); ++j)
    if (f4nullable(d4fieldJ(d, j))) return true;
  return false;
}

// The record bytes after the deletion mark that both tables lay out alike:
// the leading fields of the same name, type, width and place. They are
// copied as one block; memo pointers (into another memo file) and null
// marks never are.
std::size_t sharedPrefix(DATA4* source, DATA4* target) {
  if (anyNullable(source) || anyNullable(target)) return 0;
  const char* sourceRecord = d4record(source);
  const char* targetRecord = d4record(target);
  // Byte 0 is the deletion mark. If a C 10 and an N 5 match and the third field differs, end goes
  // 1, 11, 16 and the result is 15.
  std::size_t end = 1;
  const int n = std::min(d4numFields(source), d4numFields(target));
  for (int j = 1; j <= n; ++j) {
    FIELD4* from = d4fieldJ(source, j);
    FIELD4* to = d4fieldJ(target, j);
    const char type = static_cast<char>(f4type(from));
    const auto at = static_cast<std::size_t>(f4ptr(from) - sourceRecord);
    if (std::strcmp(f4name(from), f4name(to)) != 0 || type != f4type(to) ||
        f4len(from) != f4len(to) || f4decimals(from) != f4decimals(to) || at != end ||
        static_cast<std::size_t>(f4ptr(to) - targetRecord) != at || type == 'M' || type == 'G' ||
        type == 'P')
      break;
    end = at + f4len(from);
  }
  return end - 1;
}

class Copier {
 public:
  Copier(DATA4* source, DATA4* target, xb::CodePageId cp)
      : source_(source), target_(target), cp_(cp) {}

  // false when the engine failed (not a mere loss of the value).
  bool copy(const FieldPair& p, std::vector<std::string>& losses) {
    switch (p.kind) {
      case Kind::Plain:
        return f4assignField(p.to, p.from) == 0;
      case Kind::TextToWide: {
        const std::u16string wide = xb::codepage::toUtf16(trimmed(std::string(f4str(p.from))), cp_);
        assign(p, f4assignUnicode(p.to, wide.c_str()));
        const std::u16string got = trimmed(std::u16string(f4strUnicode(p.to)));
        // A W field too narrow for the text gives back fewer characters than were assigned.
        if (got != wide) lose(p, losses, xb::codepage::toUtf8(f4str(p.from), cp_));
        return true;
      }
      case Kind::WideToText: {
        const std::u16string wide = trimmed(std::u16string(f4strUnicode(p.from)));
        const std::string text = xb::codepage::fromUtf16(wide, cp_);
        assign(p, f4assign(p.to, text.c_str()));
        // Converting back shows up characters the code page lacks, which return as something else;
        // the second test below catches text cut by the field's width.
        const bool lacks = xb::codepage::toUtf16(text, cp_) != wide;
        if (lacks || trimmed(std::string(f4str(p.to))) != text)
          lose(p, losses, xb::codepage::toUtf8(text, cp_));
        return true;
      }
      case Kind::Checked: {
        const std::string before = f4str(p.from);
        assign(p, f4assignField(p.to, p.from));
        if (!survived(p, before)) lose(p, losses, xb::codepage::toUtf8(before, cp_));
        return true;
      }
    }
    return false;
  }

 private:
  // A refused assignment (a number too wide) is a lost value, not a broken
  // copy: the field stays blank and the copy goes on.
  void assign(const FieldPair& p, int rc) {
    if (rc >= 0) return;
    // Takes the refusal out of the engine's error state, so that it does not count against the
    // calls that follow.
    target_->codeBase->errorCode = 0;
    f4blank(p.to);
  }

  bool survived(const FieldPair& p, const std::string& before) {
    const std::string after = f4str(p.to);
    if (f4type(p.to) == 'N' || f4type(p.to) == 'F') {
      double want = 0, got = 0;
      if (!parseNumber(before, want) || !parseNumber(after, got)) return false;
      // The tolerance is relative but at least 1e-9: 12.345 stored as 12.35 is off by 0.005 and
      // counts as lost.
      return std::fabs(want - got) <= 1e-9 * std::fmax(1.0, std::fabs(want));
    }
    if (f4type(p.to) == 'C') return trimBoth(after) == trimBoth(before);
    return true;
  }

  void lose(const FieldPair& p, std::vector<std::string>& losses, const std::string& value) {
    losses.push_back(std::string(d4alias(target_)) + " 第" + std::to_string(d4recNo(source_)) +
                     "筆 " + f4name(p.to) + "：「" + std::string(trimBoth(value)) + "」");
  }

  DATA4* source_;
  DATA4* target_;
  xb::CodePageId cp_;
};

}  // namespace

CopyOutcome copyRecords(DATA4* source, DATA4* target, xb::CodePageId cp, const RecordFill& fill) {
  CopyOutcome out;
  out.sourceCount = d4recCount(source);
  if (out.sourceCount < 0) {
    out.error = "讀取筆數失敗";
    return out;
  }
  const std::size_t shared = sharedPrefix(source, target);
  std::vector<FieldPair> pairs = pairFields(source, target);
  // Fields inside the shared block need no copy of their own.
  const char* sourceRecord = d4record(source);
  // With 15 shared bytes a field at offset 11 is dropped and one at 16 stays; with none nothing is
  // dropped, as fields start at 1.
  std::erase_if(pairs, [&](const FieldPair& p) {
    return static_cast<std::size_t>(f4ptr(p.from) - sourceRecord) < 1 + shared;
  });
  Copier copier(source, target, cp);
  auto failAt = [&](long recno, const char* what) {
    out.error = std::string(what) + " 第" + std::to_string(recno) + "筆";
    return out;
  };
  // Physical order from record 1: deleted records too, whatever the order.
  for (long recno = 1; recno <= out.sourceCount; ++recno) {
    if (d4go(source, recno) != 0) return failAt(recno, "讀取失敗");
    const bool deleted = d4deleted(source) != 0;
    if (d4appendStart(target, 0) != 0) return failAt(recno, "新增失敗");
    // Comes before the block copy, which it would wipe; target fields without a source stay blank
    // unless fill sets them.
    d4blank(target);
    std::memcpy(d4record(target) + 1, d4record(source) + 1, shared);
    for (const auto& p : pairs)
      if (!copier.copy(p, out.losses)) return failAt(recno, "欄位複製失敗");
    // Runs after the copied fields are in place, since it derives from them, and before d4append
    // writes the record.
    if (fill && !fill()) return failAt(recno, "欄位複製失敗");
    // The mark is byte 0, outside the copied block, so it is set separately.
    if (deleted) d4delete(target);
    if (d4append(target) != 0) return failAt(recno, "新增失敗");
    ++out.copied;
  }
  if (d4flush(target) != 0) return failAt(out.copied, "寫入失敗");
  // Also catches a target that already held records before the copy.
  if (d4recCount(target) != out.sourceCount) out.error = "筆數不符";
  return out;
}

}  // namespace launcher
