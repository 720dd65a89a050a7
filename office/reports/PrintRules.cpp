/*
 * Prepares the texts and type sizes that the printouts share. An address record passes through
 * AddressComposer, which feeds its parts to one TgetAddr object; PrintedAddress then chooses
 * between that result and the stored foreign address, and AddressPoints picks a size from the
 * text's byte length. Stored fields are stripped of their trailing blanks on the way. The sender's
 * address is read separately, from the system table.
 */
#include "reports/PrintRules.h"

#include "data/TCB4Table.h"
#include "data/TgetAddr.h"
#include "report/VerticalText.h"

namespace reports {

namespace {

// Cuts only ordinary blanks at the end; leading ones stay, and a text of blanks alone becomes
// empty.
QString trimmedRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

}  // namespace

rpt::FontSpec VerticalKai(double points, bool bold) {
  return {kVerticalKai, points, bold};
}

int CodePageLength(const QString& text) {
  int bytes = 0;
  // Going through UCS-4 counts a character outside the basic plane once, not as two surrogates.
  for (const char32_t c : text.toUcs4()) bytes += rpt::IsFullWidth(c) ? 2 : 1;
  return bytes;
}

QString SpacedName(const QString& name) {
  QString spaced;
  spaced.reserve(name.size() * 2);
  for (const char32_t c : name.toUcs4()) {
    spaced += QString::fromUcs4(&c, 1);
    if (rpt::IsFullWidth(c)) spaced += u' ';
  }
  return spaced;
}

// Fifteen Chinese characters and ten digits make 30 + 10 = 40 bytes and still print at 24 pt; one
// more digit gives 41 and 18 pt.
double AddressPoints(const QString& composed) {
  return CodePageLength(composed) <= kShortAddressBytes ? kAddressPoints : kLongAddressPoints;
}

AddressComposer::AddressComposer(const QString& databaseName)
    : composer_(std::make_unique<data::TgetAddr>(databaseName)) {}

AddressComposer::~AddressComposer() = default;

// Every part is set on each call, empty ones too, so nothing of the previous row's address remains
// in the shared composer. Address is read only after BuildAddress.
QString AddressComposer::Town(const AddressParts& parts) {
  composer_->KeepOpen();
  composer_->SetSecNo(trimmedRight(parts.SEC_NO));
  composer_->SetRoad(trimmedRight(parts.ROAD));
  composer_->SetLane(trimmedRight(parts.LANE));
  composer_->SetAlley(trimmedRight(parts.ALLEY));
  composer_->SetNoBgn(trimmedRight(parts.NO_BGN));
  composer_->SetNoBgn1(trimmedRight(parts.NO_BGN1));
  composer_->SetFlRoom(trimmedRight(parts.FL_ROOM));
  composer_->BuildAddress();
  return composer_->Address;
}

QString AddressComposer::Section(const AddressParts& parts) {
  return trimmedRight(parts.SEC_NO) + Town(parts);
}

// The temporary composer lives until the end of the return statement, after the text has been
// made.
QString TownAddress(const AddressParts& parts, const QString& databaseName) {
  return AddressComposer(databaseName).Town(parts);
}

QString SectionAddress(const AddressParts& parts, const QString& databaseName) {
  return AddressComposer(databaseName).Section(parts);
}

QString PrintedAddress(const AddressParts& parts, const QString& composed) {
  return parts.Foreign() ? trimmedRight(parts.E_ADDR) : composed;
}

QString SenderAddress(const QString& databaseName) {
  data::TCB4Table sysMast;
  sysMast.SetDatabaseName(databaseName);
  sysMast.SetTableName(QStringLiteral("sys_mast.dbf"));
  sysMast.SetIndexName(QStringLiteral("SYS_MAST"));
  sysMast.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                     data::toInvalidDatesAsNull);
  sysMast.Open();
  QString sender;
  // If no record is found, sender stays empty. The field is read before the table closes.
  if (sysMast.Locate(QStringLiteral("SEQ_NO"), QStringLiteral("001"), {}))
    sender = trimmedRight(sysMast.FieldByName(QStringLiteral("QOR_ADDR")).AsString());
  sysMast.Close();
  return sender;
}

QString CommitteeName(const QString& organisation) {
  return organisation + QStringLiteral(" 管理委員會");
}

}  // namespace reports
