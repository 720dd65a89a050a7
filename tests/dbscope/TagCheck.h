#pragma once
// The engine's full-scan check of a table's tags: each tag's tree is sound
// and holds exactly the key of every record its filter takes, computed from
// the records as stored, the tags of the index files named (opened beside
// the production index) too. "" when every tag is true, else what is wrong.
#include <algorithm>
#include <string>
#include <vector>

#include "../engine/IndexChecker.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Index4.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexTag.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace scopetest {

inline std::string tagFaults(const std::string& file,
                             const std::vector<std::string>& indexFiles = {}) {
  CODE4* cb = code4initP();
  code4readOnly(cb, 1);
  std::string out;
  DATA4* d = d4open(cb, file.c_str());
  if (d == nullptr || !d->core) {
    out = "cannot open " + file;
  } else {
    for (const std::string& index : indexFiles)
      if (i4open(d, index.c_str()) == nullptr) out += "cannot open " + index + "; ";
    for (xb::IndexTag* tag : d->core->tags()) {
      xbtest::IndexCheck check;
      {
        xb::IndexHold hold(tag->file().pages(), {}, false);
        check = xbtest::checkIndexTree(tag->tree());
      }
      std::vector<std::pair<std::string, std::uint32_t>> expected;
      const long count = d4recCount(d);
      for (long r = 1; r <= count; ++r) {
        d4go(d, r);
        std::string key;
        if (tag->keyOf(*d->table, key)) expected.emplace_back(key, static_cast<std::uint32_t>(r));
      }
      std::sort(expected.begin(), expected.end());
      if (tag->unique())
        expected.erase(std::unique(expected.begin(), expected.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       expected.end());
      if (!check.error.empty()) out += tag->name() + ": " + check.error + "; ";
      if (check.entries != expected) out += tag->name() + ": entries differ from the records; ";
    }
  }
  if (d != nullptr) d4close(d);
  code4initUndo(cb);
  return out;
}

}  // namespace scopetest
