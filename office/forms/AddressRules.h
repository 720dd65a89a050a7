#pragma once
// What the household and staff windows do with the address parts, apart from
// the windows: the section a typed town gives, whether a section exists, the
// town name shown for a section, the section-and-town check before a
// household is posted, and the postal-section function's answer. All read
// the window's own town table CT2_MAST; none moves its range.
#include <QString>
#include <optional>
#include <string>

#include "data/TCB4Table.h"
#include "xbase/CodePage.h"

namespace forms {

// The address parts as the record holds them.
struct AddressParts {
  QString ctyAl, road, lane, alley, noBgn, noBgn1;
};

class AddressRules {
 public:
  explicit AddressRules(data::TCB4Table& ct2Mast) : ct2_(ct2Mast) {}

  // The section for a newly typed town: the county row's, else the town
  // row's; empty when the abbreviation names both a county and a town, or
  // nothing. An empty answer leaves the record's section as it is.
  QString SectionOfTown(const QString& ctyAl);

  // Whether a postal-section row holds the section.
  bool SectionExists(const QString& secNo);

  // The town edit's display text: the town name of the section, else the
  // stored abbreviation.
  QString TownDisplay(const QString& secNo, const QString& ctyAl);

  // False when the section belongs to another town whose section starts
  // with another digit; only the leading digit is compared.
  bool SectionMatchesTown(const QString& secNo, const QString& ctyAl);

 private:
  data::TCB4Table& ct2_;
};

// How a window takes the postal-section function's answer.
enum class BlankSection {
  Keep,  // the household window keeps its section
  Store  // the staff window stores the answer as it comes, also when blank
};

// A change of ROAD or NO_BGN asks the function only when both hold a value.
bool AsksForSection(const AddressParts& parts);

// The postal-section function's answer as it comes, the parts given in the
// tables' code page.
QString AskPostalSection(const std::string& dataDir, const AddressParts& parts,
                         xb::CodePageId codePage = xb::CodePageId::Cp950);

// The section a window stores from the function's answer, or nothing when
// the record's section stays.
std::optional<QString> SectionToStore(const QString& answer, BlankSection blank);

// The section to store after asking the function of the data directory, or
// nothing when the record's section stays.
std::optional<QString> SectionFromLookup(const std::string& dataDir, const AddressParts& parts,
                                         BlankSection blank,
                                         xb::CodePageId codePage = xb::CodePageId::Cp950);

}  // namespace forms
