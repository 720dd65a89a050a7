#pragma once
// The postal-section function the address entry asks after a change of road
// or house number. It answers from the data directory's own town table
// CT2_MAST and road table ROD_MAST. Texts are in the tables' code page.
#include <string>

namespace postal {

// The three-digit section that serves the town and road, when the road table
// knows exactly one section for them; an empty text otherwise (also when a
// table is missing, damaged or cannot be read). The town is matched as typed
// and through the standard abbreviations CT2_MAST gives it. Lane, alley and
// numbers do not narrow the answer: the road table holds no number ranges
// we fill. Never throws.
std::string H4GetSec00(const std::string& dataDir, const std::string& ctyAl,
                       const std::string& road, const std::string& lane, const std::string& alley,
                       const std::string& noBgn, const std::string& noBgn1);

}  // namespace postal
