#include "SystemTables.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "compat/d4all.h"
#include "launcher/tables/TableDefinition.h"
#include "xbase/CodePage.h"

namespace systables {

namespace {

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
  launcher::EngineLists lists(*def);
  createFiles(folder, def->name, lists.fields.data(), lists.tags.data());
}

void CreateTable(const std::string& folder, const TableSpec& spec) {
  std::vector<FIELD4INFO> fields;
  for (const auto& f : spec.fields)
    fields.push_back({const_cast<char*>(f.name), static_cast<short>(f.type),
                      static_cast<unsigned short>(f.width), static_cast<unsigned short>(f.decimals),
                      0});
  fields.push_back({nullptr, 0, 0, 0, 0});
  std::vector<TAG4INFO> tags;
  for (const auto& t : spec.tags)
    tags.push_back({const_cast<char*>(t.name), t.expression,
                    t.filtered ? ".NOT. DELETED()" : nullptr, static_cast<short>(t.unique),
                    static_cast<unsigned short>(t.descending)});
  tags.push_back({nullptr, nullptr, nullptr, 0, 0});
  createFiles(folder, spec.name, fields.data(), spec.tags.empty() ? nullptr : tags.data());
}

void AppendRows(const std::string& folder, const std::string& name, const std::vector<Row>& rows) {
  Engine e;
  DATA4* d = d4open(e.cb, pathOf(folder, name).c_str());
  if (d == nullptr) throw std::runtime_error("cannot open " + name);
  for (const Row& row : rows) {
    d4appendStart(d, 0);
    for (const auto& [field, value] : row.values) {
      FIELD4* f = d4field(d, field.c_str());
      if (f == nullptr) throw std::runtime_error("no field " + field + " in " + name);
      if (f4type(f) == 'W') {
        const std::u16string wide = xb::codepage::toUtf16(
            xb::codepage::fromUtf8(value, xb::CodePageId::Cp950), xb::CodePageId::Cp950);
        f4assignUnicode(f, wide.c_str());
      } else if (f4type(f) == 'M') {
        f4memoAssign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      } else {
        f4assign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      }
    }
    if (row.deleted) d4delete(d);
    if (d4append(d) != 0) throw std::runtime_error("cannot append to " + name);
  }
  d4close(d);
}

}  // namespace systables
