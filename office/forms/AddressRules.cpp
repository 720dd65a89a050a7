/*
 * Answers questions about sections and towns by lookups in the town table, and turns the
 * postal-section function's answer into what a window stores. Rows are told apart by the marks
 * IS_CTY and IS_SEC, since one abbreviation can stand for both a county and a town. The lookups
 * take their keys as given, so callers trim them first.
 */
#include "forms/AddressRules.h"

#include "postal/H4GetSec00.h"

namespace forms {

namespace {

const QString kOne = QStringLiteral("1");

}  // namespace

QString AddressRules::SectionOfTown(const QString& ctyAl) {
  QString section;
  const QVariant county = ct2_.Lookup(QStringLiteral("IS_CTY;CTY_AL"), QVariantList{kOne, ctyAl},
                                      QStringLiteral("SEC_NO"));
  if (county.isValid()) section = county.toString();
  const QVariant town = ct2_.Lookup(QStringLiteral("IS_CTY;CTY_AL"), QVariantList{QString(), ctyAl},
                                    QStringLiteral("SEC_NO"));
  // A hit in both searches cancels out: with 100 from the county row and 200 from the town row the
  // result is empty, while 200 alone is returned.
  if (town.isValid()) section = section.isEmpty() ? town.toString() : QString();
  return section;
}

bool AddressRules::SectionExists(const QString& secNo) {
  return ct2_
      .Lookup(QStringLiteral("IS_SEC;SEC_NO"), QVariantList{kOne, secNo}, QStringLiteral("SEC_NO"))
      .isValid();
}

QString AddressRules::TownDisplay(const QString& secNo, const QString& ctyAl) {
  if (secNo.isEmpty()) return ctyAl;
  const QVariant name = ct2_.Lookup(QStringLiteral("IS_SEC;SEC_NO"), QVariantList{kOne, secNo},
                                    QStringLiteral("CTY_NA"));
  return name.isValid() ? name.toString() : ctyAl;
}

bool AddressRules::SectionMatchesTown(const QString& secNo, const QString& ctyAl) {
  const QVariant townOfSection =
      ct2_.Lookup(QStringLiteral("SEC_NO"), secNo, QStringLiteral("CTY_AL"));
  // A section the table does not know passes, as does one whose row names this very town; only
  // then is the town's own section needed.
  if (!townOfSection.isValid() || townOfSection.toString() == ctyAl) return true;
  const QVariant sectionOfTown =
      ct2_.Lookup(QStringLiteral("CTY_AL"), ctyAl, QStringLiteral("SEC_NO"));
  if (!sectionOfTown.isValid()) return true;
  // Section 104 passes for a town with section 110, since both begin with 1; section 804 does not.
  return sectionOfTown.toString().left(1) == secNo.left(1);
}

bool AsksForSection(const AddressParts& parts) {
  return !parts.road.isEmpty() && !parts.noBgn.isEmpty();
}

QString AskPostalSection(const std::string& dataDir, const AddressParts& parts,
                         xb::CodePageId codePage) {
  // The function works on bytes in the tables' code page, so each part is converted on the way in
  // and the answer on the way back.
  const auto bytes = [&](const QString& text) {
    return xb::codepage::fromUtf8(text.toStdString(), codePage);
  };
  return QString::fromStdString(xb::codepage::toUtf8(
      postal::H4GetSec00(dataDir, bytes(parts.ctyAl), bytes(parts.road), bytes(parts.lane),
                         bytes(parts.alley), bytes(parts.noBgn), bytes(parts.noBgn1)),
      codePage));
}

std::optional<QString> SectionToStore(const QString& answer, BlankSection blank) {
  // The answer is returned before any trimming here, so its blanks are stored too; with Keep, an
  // answer of "104 " becomes "104".
  if (blank == BlankSection::Store) return answer;
  const QString trimmed = answer.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

std::optional<QString> SectionFromLookup(const std::string& dataDir, const AddressParts& parts,
                                         BlankSection blank, xb::CodePageId codePage) {
  return SectionToStore(AskPostalSection(dataDir, parts, codePage), blank);
}

}  // namespace forms
