/*
 * Offers the records of SES_MAST as "code.name" entries on the source side of a dual list, leaving
 * out the codes already on the chosen side. The table stays open from constructor to destructor,
 * so the list can be refilled in between.
 */
#include "forms/TFLO_MASTA.h"

namespace forms {

TFLO_MASTA::TFLO_MASTA(QWidget* owner) : TDualList(owner) {
  setObjectName(QStringLiteral("FLO_MASTA"));
  setWindowTitle(QStringLiteral("法會選取"));
  cb4SES_MAST.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4SES_MAST.SetTableName(QStringLiteral("SES_MAST.dbf"));
  cb4SES_MAST.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                         data::toInvalidDatesAsNull);
  cb4SES_MAST.SetIndexName(QStringLiteral("SES_MAST"));
  cb4SES_MAST.Open();
}

TFLO_MASTA::~TFLO_MASTA() {
  cb4SES_MAST.Close();
}

void TFLO_MASTA::FillSource() {
  cb4SES_MAST.SetIndexName(QStringLiteral("SES_MAST"));
  for (cb4SES_MAST.First(); !cb4SES_MAST.Eof(); cb4SES_MAST.Next()) {
    const QString code = cb4SES_MAST.FieldByName(QStringLiteral("SES_NO")).AsString().trimmed();
    // The chosen list must be filled before this runs, or its codes would show on both sides.
    if (IsChosen(code)) continue;
    SrcList->addItem(code + u'.' +
                     cb4SES_MAST.FieldByName(QStringLiteral("SES_NA")).AsString().trimmed());
  }
}

}  // namespace forms
