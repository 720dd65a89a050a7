#include "postal/H4GetSec00.h"

#include <filesystem>
#include <set>
#include <string_view>

#include "compat/d4all.h"

namespace postal {

namespace {

constexpr std::size_t kTownWidth = 4;
constexpr std::size_t kRoadWidth = 20;

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The key part of a field: the text padded to the field's width; empty when
// the text is longer, since no stored value can match it then.
std::string keyPart(const std::string& text, std::size_t width) {
  const std::string t = trimmed(text);
  if (t.size() > width) return {};
  return t + std::string(width - t.size(), ' ');
}

// One engine instance that opens the tables read-only and reports nothing.
class Reader {
 public:
  Reader() {
    if (cb_ == nullptr) return;
    code4errOff(cb_, 1);
    code4errOpen(cb_, 0);
    code4readOnly(cb_, 1);
  }
  ~Reader() {
    if (cb_ != nullptr) code4initUndo(cb_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The table ordered by the tag, or null when either is missing.
  DATA4* open(const std::string& dataDir, const char* name, const char* tagName) {
    if (cb_ == nullptr) return nullptr;
    DATA4* d = d4open(cb_, (std::filesystem::path(dataDir) / name).string().c_str());
    if (d == nullptr) return nullptr;
    TAG4* tag = d4tag(d, tagName);
    if (tag == nullptr) return nullptr;
    d4tagSelect(d, tag);
    return d;
  }

 private:
  CODE4* cb_ = code4initP();
};

std::string fieldText(DATA4* d, const char* name) {
  FIELD4* f = d4field(d, name);
  return f == nullptr ? std::string() : std::string(f4str(f));
}

// Walks the rows from the first key that begins with the prefix, while the
// fields named still hold the prefix's parts.
template <class Visit>
void eachWithKey(DATA4* d, const std::string& prefix, const char* field1, const char* field2,
                 Visit visit) {
  const int rc = d4seekN(d, prefix.data(), static_cast<short>(prefix.size()));
  if (rc < 0) return;
  for (; !d4eof(d); d4skip(d, 1)) {
    std::string key = fieldText(d, field1);
    if (field2 != nullptr) key += fieldText(d, field2);
    if (key != prefix) return;
    visit();
  }
}

}  // namespace

std::string H4GetSec00(const std::string& dataDir, const std::string& ctyAl,
                       const std::string& road, const std::string& /*lane*/,
                       const std::string& /*alley*/, const std::string& /*noBgn*/,
                       const std::string& /*noBgn1*/) {
  try {
    const std::string town = keyPart(ctyAl, kTownWidth);
    const std::string roadKey = keyPart(road, kRoadWidth);
    if (trimmed(town).empty() || trimmed(roadKey).empty()) return {};
    Reader reader;

    // The road table keys its roads by the town's standard abbreviation;
    // a typed abbreviation may be one of its other names.
    std::set<std::string> towns{town};
    if (DATA4* ct2 = reader.open(dataDir, "CT2_MAST", "CT2_CTYA")) {
      eachWithKey(ct2, town, "CTY_AL", nullptr, [&] {
        const std::string standard = keyPart(fieldText(ct2, "STD_AL"), kTownWidth);
        if (!trimmed(standard).empty()) towns.insert(standard);
      });
    }

    DATA4* rod = reader.open(dataDir, "ROD_MAST", "ROD_MAST");
    if (rod == nullptr) return {};
    std::set<std::string> sections;
    for (const std::string& t : towns)
      eachWithKey(rod, t + roadKey, "CTY_AL", "ROAD", [&] {
        const std::string section = trimmed(fieldText(rod, "SEC_NO"));
        if (!section.empty()) sections.insert(section);
      });
    return sections.size() == 1 ? *sections.begin() : std::string();
  } catch (...) {
    // The callers take the answer as it comes; a fault means no answer.
    return {};
  }
}

}  // namespace postal
