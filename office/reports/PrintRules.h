#pragma once
// The printing rules that the envelopes, labels, registration forms, the
// registration slip and the receipts share:
//   - names, addresses, greetings, sender and organisation print in the
//     vertical Kai face, numbers in the report's own font;
//   - a name on an envelope gets a blank after each double-byte character;
//   - an address is its postal section followed directly by the composed
//     address, or the foreign address as stored; a text of at most 40
//     bytes prints at 24 pt, a longer one at 18 pt;
//   - the sender address is QOR_ADDR of SYS_MAST record "001", the
//     organisation the name the data module read at start.
// Texts are Unicode here; a character counts as the code page counts it
// (double-byte: two bytes), and one the code page lacks prints as it is.
#include <QString>
#include <memory>

#include "report/Element.h"

namespace data {
class TgetAddr;
}

namespace reports {

inline const QString kVerticalKai = QStringLiteral("@標楷體");

rpt::FontSpec VerticalKai(double points, bool bold = false);

// Double-byte characters in the code page: all but ASCII and half-width forms.
int CodePageLength(const QString& text);

// "王大明" -> "王 大 明 "; single-byte characters get no blank.
QString SpacedName(const QString& name);

inline constexpr int kShortAddressBytes = 40;
inline constexpr double kAddressPoints = 24;
inline constexpr double kLongAddressPoints = 18;

// 24 pt for a composed address of at most 40 bytes, 18 pt beyond.
double AddressPoints(const QString& composed);

// A household's (or staff member's) address as its record holds it.
struct AddressParts {
  QString SEC_NO, ROAD, LANE, ALLEY, NO_BGN, NO_BGN1, FL_ROOM;
  QString E_ADDR;  // the foreign address
  QString ADDR_C;  // "1": the foreign address is the one to print

  bool Foreign() const { return ADDR_C.trimmed() == QStringLiteral("1"); }
};

// Addresses built from their parts, the section's town first, through the
// named connection's town table (its errors reach the caller). The table
// stays open from the first address until the composer goes, so a layout
// keeps one for all its rows.
class AddressComposer {
 public:
  explicit AddressComposer(const QString& databaseName = QStringLiteral("CB4Database1"));
  ~AddressComposer();
  AddressComposer(const AddressComposer&) = delete;
  AddressComposer& operator=(const AddressComposer&) = delete;

  // Without the section number.
  QString Town(const AddressParts& parts);
  // The mailing address: the section followed directly by the town address.
  QString Section(const AddressParts& parts);

 private:
  std::unique_ptr<data::TgetAddr> composer_;
};

// The same for one address, the town table open only meanwhile.
QString TownAddress(const AddressParts& parts,
                    const QString& databaseName = QStringLiteral("CB4Database1"));
QString SectionAddress(const AddressParts& parts,
                       const QString& databaseName = QStringLiteral("CB4Database1"));

// What an address element prints: the foreign address as stored when the
// record says so, else the composed text.
QString PrintedAddress(const AddressParts& parts, const QString& composed);

// QOR_ADDR of SYS_MAST record "001", empty when there is no such record.
QString SenderAddress(const QString& databaseName = QStringLiteral("CB4Database1"));

// The organisation's committee as the slip and the receipts sign it.
QString CommitteeName(const QString& organisation);

}  // namespace reports
