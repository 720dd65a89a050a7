#pragma once
// Small real tables in a temporary folder for the table and record tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HubTestSupport.h"
#include "compat/Data4.h"
#include "hublib/EngineSetup.h"

namespace hubtest {

struct FieldDef {
  const char* name;
  char type;
  int len;
  int dec;
};

// A folder that is the working folder of the test, and an engine object in
// the library's settings.
class TableFolder : public testing::Test {
 protected:
  TableFolder() : in_(dir.path()) { hub::d0init(cb); }
  ~TableFolder() override { code4initUndo(&cb); }

  // Creates a table of text fields and writes the rows (one text per field),
  // then closes it. A row whose first text is "*" is appended deleted (the
  // "*" is taken off).
  void makeTable(const std::string& name, const std::vector<FieldDef>& fields,
                 const std::vector<std::vector<std::string>>& rows) {
    std::vector<FIELD4INFO> info;
    for (const auto& f : fields)
      info.push_back({const_cast<char*>(f.name), static_cast<short>(f.type),
                      static_cast<unsigned short>(f.len), static_cast<unsigned short>(f.dec), 0});
    info.push_back({nullptr, 0, 0, 0, 0});
    DATA4* d = d4create(&cb, name.c_str(), info.data(), nullptr);
    ASSERT_NE(d, nullptr) << name << " code " << static_cast<int>(cb.errorCode);
    for (const auto& row : rows) append(d, row);
    ASSERT_EQ(d4close(d), 0);
  }

  // The same with a production index of tags (name, key expression). False
  // when the engine cannot make index files yet: the caller skips.
  // False when the index cannot be made: a failure of the test.
  bool makeIndexedTable(const std::string& name, const std::vector<FieldDef>& fields,
                        const std::vector<std::vector<std::string>>& rows,
                        const std::vector<std::pair<const char*, const char*>>& tags) {
    makeTable(name, fields, rows);
    DATA4* d = d4open(&cb, name.c_str());
    if (!d) return false;
    std::vector<TAG4INFO> info;
    for (const auto& [tagName, key] : tags)
      info.push_back({const_cast<char*>(tagName), key, nullptr, 0, 0});
    info.push_back({nullptr, nullptr, nullptr, 0, 0});
    const bool made = i4create(d, nullptr, info.data()) != nullptr;
    d4close(d);
    cb.errorCode = 0;
    return made;
  }

  void append(DATA4* d, const std::vector<std::string>& row) {
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    bool deleted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string text = row[i];
      if (i == 0 && !text.empty() && text[0] == '*') {
        deleted = true;
        text.erase(0, 1);
      }
      FIELD4* f = d4fieldJ(d, static_cast<int>(i) + 1);
      if (f4type(f) == 'M')
        f4memoAssign(f, text.c_str());
      else
        f4assign(f, text.c_str());
    }
    if (deleted) d4delete(d);
    ASSERT_EQ(d4append(d), 0);
  }

  // The trimmed text of a field of the current record.
  static std::string text(DATA4* d, const char* field) {
    FIELD4* f = d4field(d, field);
    if (!f) return "<no field>";
    std::string s = f4type(f) == 'M' ? f4memoStr(f) : f4str(f);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Boxes of the library go to a scripted host, and every test starts a
  // fresh run of internal errors.
  ScriptedHost quietHost;
  FreshRun run;
  TempDir dir;
  Code4 cb{0};

 private:
  WorkingDir in_;
};

}  // namespace hubtest
