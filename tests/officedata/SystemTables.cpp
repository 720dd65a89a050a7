/*
 * Creates table files in a folder and fills them through the engine's C calls. Both ways of
 * creating end in createFiles, one with the launcher's lists, the other with lists built from a
 * TableSpec; AppendRows then opens the finished table by name. Each of these calls runs its own
 * engine and ends it on leaving, so no handle passes from one to the next.
 */
#include "SystemTables.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "compat/d4all.h"
#include "launcher/tables/TableDefinition.h"
#include "xbase/CodePage.h"

namespace systables {

namespace {

// Ties the engine to a scope, so that it is also ended when an exception leaves the function. The
// callers test return values and throw themselves.
struct Engine {
  CODE4* cb = code4initP();
  Engine() { code4errOff(cb, 1); }
  ~Engine() { code4initUndo(cb); }
};

std::string pathOf(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / (name + ".DBF")).string();
}

void createFiles(const std::string& folder, const char* name, FIELD4INFO* fields, TAG4INFO* tags) {
  Engine e;
  // With safety off, files already there under this name are replaced instead of making the create
  // fail.
  code4safety(e.cb, 0);
  DATA4* d = d4create(e.cb, pathOf(folder, name).c_str(), fields, tags);
  if (d == nullptr)
    throw std::runtime_error(std::string("cannot create ") + name + ": " +
                             std::to_string(code4errorCode(e.cb, 0)));
  d4close(d);
}

}  // namespace

const std::vector<launcher::TableDefinition>& SystemTables() {
  return launcher::systemTables();
}

void CreateSystemTable(const std::string& folder, const std::string& name) {
  const launcher::TableDefinition* def = launcher::findDefinition(name);
  if (def == nullptr) throw std::runtime_error("no system table " + name);
  // Owns the arrays behind the raw pointers passed on, so it must live until createFiles returns.
  launcher::EngineLists lists(*def);
  createFiles(folder, def->name, lists.fields.data(), lists.tags.data());
}

void CreateTable(const std::string& folder, const TableSpec& spec) {
  std::vector<FIELD4INFO> fields;
  for (const auto& f : spec.fields)
    fields.push_back({const_cast<char*>(f.name), static_cast<short>(f.type),
                      static_cast<unsigned short>(f.width), static_cast<unsigned short>(f.decimals),
                      0});
  // No count is passed: the entry with the null name ends the list, and the tag list ends the same
  // way.
  fields.push_back({nullptr, 0, 0, 0, 0});
  std::vector<TAG4INFO> tags;
  for (const auto& t : spec.tags)
    tags.push_back({const_cast<char*>(t.name), t.expression,
                    t.filtered ? ".NOT. DELETED()" : nullptr, static_cast<short>(t.unique),
                    static_cast<unsigned short>(t.descending)});
  tags.push_back({nullptr, nullptr, nullptr, 0, 0});
  createFiles(folder, spec.name, fields.data(), spec.tags.empty() ? nullptr : tags.data());
}

namespace {

// The lead byte gives the number of continuation bytes, each adding six bits. For 中, E4 B8 AD:
// extra is 2, the mask 0x0F leaves 4, and the steps give 0x138 and then 0x4E2D.
std::u16string utf16Of(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    // The size check stops a character cut off at the end of the text from reading past it.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    // Beyond 16 bits a surrogate pair is needed: U+20000 becomes D840 DC00.
    if (code >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

}  // namespace

void AppendRows(const std::string& folder, const std::string& name, const std::vector<Row>& rows) {
  Engine e;
  DATA4* d = d4open(e.cb, pathOf(folder, name).c_str());
  if (d == nullptr) throw std::runtime_error("cannot open " + name);
  // Under the file lock the index changes go in one batch, not row by row.
  if (d4lockAll(d) != 0) throw std::runtime_error("cannot lock " + name);
  for (const Row& row : rows) {
    d4appendStart(d, 0);
    for (const auto& [field, value] : row.values) {
      FIELD4* f = d4field(d, field.c_str());
      if (f == nullptr) throw std::runtime_error("no field " + field + " in " + name);
      if (f4type(f) == 'W') {
        // Straight to UTF-16: a wide field holds what the code page cannot.
        f4assignUnicode(f, utf16Of(value).c_str());
      } else if (f4type(f) == 'M') {
        // Memo text lives outside the record, so it needs its own assign call.
        f4memoAssign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      } else {
        f4assign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      }
    }
    // Marked before the append, so the record is written as deleted and tags filtered by .NOT.
    // DELETED() leave it out.
    if (row.deleted) d4delete(d);
    if (d4append(d) != 0) throw std::runtime_error("cannot append to " + name);
  }
  d4close(d);
}

}  // namespace systables
