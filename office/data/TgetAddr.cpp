/*
 * Puts an address together from its parts, with the town's name looked up in ct2_mast.dbf by
 * secNo_. BuildAddress opens and closes the table around one call; after KeepOpen the table stays
 * open across calls.
 */
#include "data/TgetAddr.h"

namespace data {

TgetAddr::TgetAddr(const QString& databaseName) {
  cb4CT2_MAST.SetDatabaseName(databaseName);
  cb4CT2_MAST.SetTableName(QStringLiteral("ct2_mast.dbf"));
  cb4CT2_MAST.SetIndexName(QStringLiteral("CT2_MAST"));
  cb4CT2_MAST.SetOptions(toUseProductionIndex | toRecognizeTagExpressions | toInvalidDatesAsNull);
}

void TgetAddr::BuildAddress() {
  if (cb4CT2_MAST.Active()) {
    compose();
    return;
  }
  cb4CT2_MAST.Open();
  try {
    compose();
  } catch (...) {
    // A failed lookup must not leave the table open, or the next call would take it for one kept
    // open on purpose.
    cb4CT2_MAST.Close();
    throw;
  }
  cb4CT2_MAST.Close();
}

void TgetAddr::KeepOpen() {
  if (!cb4CT2_MAST.Active()) cb4CT2_MAST.Open();
}

void TgetAddr::compose() {
  Address.clear();
  if (!secNo_.isEmpty()) {
    const QVariant town =
        cb4CT2_MAST.Lookup(QStringLiteral("IS_SEC;SEC_NO"),
                           QVariantList{QStringLiteral("1"), secNo_}, QStringLiteral("CTY_NA"));
    Address += town.toString();
  }
  Address += road_;
  if (!lane_.isEmpty()) Address += lane_ + QStringLiteral("巷");
  if (!alley_.isEmpty()) Address += alley_ + QStringLiteral("弄");
  // A sub-number belongs to a house number; alone it is not printed.
  if (!noBgn_.isEmpty()) {
    Address += noBgn_;
    // House number 12 with sub-number 3 gives 12之3號.
    if (!noBgn1_.isEmpty()) Address += QStringLiteral("之") + noBgn1_;
    Address += QStringLiteral("號");
  }
  Address += flRoom_;
}

}  // namespace data
