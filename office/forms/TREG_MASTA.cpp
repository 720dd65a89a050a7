/*
 * Keeps the member table open for the dialog's lifetime and fills the source list with one
 * household's names, leaving out blanks, repeats and names already chosen; the chosen list must
 * therefore be filled before LoadHouseholdMembers runs.
 */
#include "forms/TREG_MASTA.h"

#include "dataset/ScopeExit.h"

namespace forms {

TREG_MASTA::TREG_MASTA(QWidget* owner) : TDualList(owner) {
  setObjectName(QStringLiteral("REG_MASTA"));
  setWindowTitle(QStringLiteral("挑選親人"));
  cb4MEB_MAST.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4MEB_MAST.SetTableName(QStringLiteral("MEB_MAST.dbf"));
  cb4MEB_MAST.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                         data::toInvalidDatesAsNull);
  cb4MEB_MAST.SetIndexName(QStringLiteral("MEB_MAST"));
  cb4MEB_MAST.Open();
}

TREG_MASTA::~TREG_MASTA() {
  cb4MEB_MAST.Close();
}

// Calls QDialog's handler directly and so passes over any that TDualList has; just the buttons are
// brought up to date.
void TREG_MASTA::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateMoveButtons();
}

void TREG_MASTA::LoadHouseholdMembers(const QString& household) {
  const QString number = household.trimmed();
  cb4MEB_MAST.SetIndexName(QStringLiteral("MEB_MAST"));
  cb4MEB_MAST.SetRange({number}, {number});
  // Without this the table would stay limited to one household.
  ds::ScopeExit all([this] { cb4MEB_MAST.CancelRange(); });
  for (cb4MEB_MAST.First(); !cb4MEB_MAST.Eof(); cb4MEB_MAST.Next()) {
    const QString name = cb4MEB_MAST.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed();
    if (name.isEmpty() || IsChosen(name) || !SrcList->findItems(name, Qt::MatchExactly).isEmpty())
      continue;
    SrcList->addItem(name);
  }
  UpdateMoveButtons();
}

}  // namespace forms
