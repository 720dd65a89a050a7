/*
 * Narrows the households of FLO_MAST by two optional lists of chosen codes, zodiac and ritual, and
 * adds those that pass to the window's result. The constructor sets up the tables and the list
 * fields, BuildFilters places the controls, and OpenFilters must create the two lists before a
 * picker or Passes walks them. A picker hands its choice to takeChosen, which edits the same
 * datasets that the grids show and Passes reads. A ticked box takes its filter out of the test.
 */
#include "forms/HouseholdFilters.h"

#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/MemberCodes.h"
#include "forms/RitualPicker.h"
#include "forms/TEVE_PRNTPickers.h"
#include "framework/ResultRows.h"
#include "framework/TDualList.h"
#include "framework/TFBaseForm5.h"
#include "framework/TWINLIST.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

const QColor kSkyBlue(166, 202, 240);

QPushButton* pushButton(QWidget* panel, const char* name, const QString& text,
                        const QRect& geometry) {
  auto* b = new QPushButton(text, panel);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(geometry);
  return b;
}

QCheckBox* checkBox(QWidget* panel, const char* name, const QString& text, const QRect& geometry) {
  auto* box = new QCheckBox(text, panel);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  // Ticked from the start, so neither filter applies until the clerk unticks its box.
  box->setChecked(true);
  return box;
}

// A grid of the chosen codes: sky blue, read-only, one column.
grid::DataGrid* chosenGrid(QWidget* panel, const char* name, ds::DataSource& source,
                           const char* field, const char* title, int width, const QRect& geometry) {
  auto* g = new grid::DataGrid(panel);
  g->setObjectName(QString::fromLatin1(name));
  g->SetReadOnly(true);
  g->setGeometry(geometry);
  QPalette palette = g->palette();
  palette.setColor(QPalette::Base, kSkyBlue);
  g->setPalette(palette);
  g->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
  g->SetDataSource(&source);
  return g;
}

// Trimmed, so that padding around a stored code does not reach the key searches.
QString code(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString().trimmed();
}

// The chosen list of a picker back into its dataset: rows not chosen go,
// chosen codes missing are appended in the list's order.
void takeChosen(const QStringList& items, cds::ClientDataSet& chosen, const QString& field,
                grid::DataGrid* grid) {
  // With 1 and 3 stored and 3 and 5 chosen, the first loop deletes 1 and the second finds 3 and
  // appends 5. Rows that stay keep their old places, so a choice of 5, 3 also ends as 3, 5.
  QStringList codes;
  for (const QString& item : items) codes << framework::TDualList::NameOf(item);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  chosen.DisableControls();
  grid->setEnabled(false);
  // Runs on an exception too; otherwise a failed Delete or Post would leave the grid disabled and
  // the wait cursor on.
  ds::ScopeExit restore([&] {
    grid->setEnabled(true);
    chosen.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  chosen.CheckBrowseMode();
  chosen.First();
  // Delete leaves the dataset on the row that followed, so only a kept row needs Next; stepping
  // after a Delete would skip a row unchecked.
  while (!chosen.Eof()) {
    if (codes.contains(chosen.FieldByName(field).AsString().trimmed()))
      chosen.Next();
    else
      chosen.Delete();
  }
  for (const QString& c : codes) {
    // Also finds rows appended earlier in this loop, so a code listed twice is stored once.
    if (chosen.Locate(field, c, {})) continue;
    chosen.Append();
    chosen.FieldByName(field).SetAsString(c);
    chosen.Post();
  }
}

}  // namespace

// The picker works on the caller's own table, which is how the choice comes back. The search moves
// that table before the dialog opens, and a cancel does not put it back here.
bool PickHousehold(QWidget* owner, data::TCB4Table& floMast, const QString& typed,
                   const std::function<int(QDialog&)>& showModal) {
  framework::TWINLIST picker(owner);
  floMast.FindNearest({typed});
  picker.DataSource1.SetDataSet(&floMast);
  picker.AddColumn(QStringLiteral("FLO_NO"), QStringLiteral("信徒編號"), 64);
  picker.AddColumn(QStringLiteral("FLO_NA"), QStringLiteral("姓名"), 110);
  return showModal(picker) == QDialog::Accepted;
}

QString HouseholdName(data::TCB4Table& floMast, const QString& floNo) {
  if (floNo.isEmpty() || !floMast.Active()) return floNo;
  const QString name = floMast.Lookup(QStringLiteral("FLO_NO"), floNo, QStringLiteral("FLO_NA"))
                           .toString()
                           .trimmed();
  // A number without a record and a record with a blank name both end as empty text here, so both
  // show the number.
  return name.isEmpty() ? floNo : name;
}

HouseholdFilters::HouseholdFilters(framework::TFBaseForm5& window) : window_(window) {
  for (auto [table, file, index] : {std::tuple{&cb4FLO_MAST, "FLO_MAST.dbf", "FLO_MAST"},
                                    std::tuple{&cb4SES_MAST, "SES_MAST.dbf", "SES_MAST"},
                                    std::tuple{&cb4MEB_MAST, "MEB_MAST.dbf", "MEB_MAST"},
                                    std::tuple{&cb4FSS_MAST, "FSS_MAST.dbf", "FSS_MAST"}}) {
    // The tables are only configured and handed to the window here, not opened. The window is
    // given pointers to members of this object.
    table->SetDatabaseName(QStringLiteral("CB4Database1"));
    table->SetTableName(QString::fromLatin1(file));
    table->SetIndexName(QString::fromLatin1(index));
    table->SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                      data::toInvalidDatesAsNull);
    window.AddTable(table);
  }
  // CreateDataSet builds the lists from these definitions, so they must be added before
  // OpenFilters runs. A zodiac code has one character, a ritual code up to four.
  cdsANI.GetFieldDefs().Add(QStringLiteral("AN_C"), ds::FieldType::String, 1);
  cdsSES.GetFieldDefs().Add(QStringLiteral("SES_NO"), ds::FieldType::String, 4);
}

// Closes the lists while the data sources bound to them still exist, since members are destroyed
// only after this body.
HouseholdFilters::~HouseholdFilters() {
  cdsSES.Close();
  cdsANI.Close();
}

// The block takes 130 pixels from top: with top 100 the boxes stand at 100, the buttons at 122 and
// the grids from 150 to 230. The click handlers keep their own copy of guarded, because they run
// long after this call has returned.
void HouseholdFilters::BuildFilters(
    QWidget* panel, int top, const std::function<void(const std::function<void()>&)>& guarded) {
  CheckBox1 = checkBox(panel, "CheckBox1", QStringLiteral("不過濾生肖。"), {8, top, 120, 20});
  CheckBox2 = checkBox(panel, "CheckBox2", QStringLiteral("不過濾法會。"), {150, top, 120, 20});
  btnButton1 = pushButton(panel, "btnButton1", QStringLiteral("生肖選取"), {8, top + 22, 75, 25});
  btnButton2 = pushButton(panel, "btnButton2", QStringLiteral("法會選取"), {150, top + 22, 75, 25});
  dsANI.SetDataSet(&cdsANI);
  dsSES.SetDataSet(&cdsSES);
  DBGrid2 = chosenGrid(panel, "DBGrid2", dsANI, "AN_C", "生肖", 52, {8, top + 50, 120, 80});
  DBGrid3 = chosenGrid(panel, "DBGrid3", dsSES, "SES_NO", "法會", 121, {150, top + 50, 160, 80});
  QObject::connect(btnButton1, &QPushButton::clicked, &window_,
                   [this, guarded] { guarded([this] { btnButton1Click(); }); });
  QObject::connect(btnButton2, &QPushButton::clicked, &window_,
                   [this, guarded] { guarded([this] { btnButton2Click(); }); });
  for (QCheckBox* box : {CheckBox1, CheckBox2})
    QObject::connect(box, &QCheckBox::toggled, &window_,
                     [this] { window_.ActionList1->RequestUpdate(); });
}

void HouseholdFilters::OpenFilters() {
  cdsANI.CreateDataSet();
  cdsSES.CreateDataSet();
  // The stored value stays the bare code and only the display text carries the name: 3 shows as
  // "3.虎".
  cdsANI.FieldByName(QStringLiteral("AN_C")).OnGetText = [](const ds::Field& f, bool display) {
    const QString code = f.AsString().trimmed();
    return display ? CodeWithName(code, ZodiacItems()) : code;
  };
  cdsSES.FieldByName(QStringLiteral("SES_NO")).OnGetText = [this](const ds::Field& f,
                                                                  bool display) {
    const QString code = f.AsString().trimmed();
    return display ? RitualName(cb4SES_MAST, code) : code;
  };
}

void HouseholdFilters::btnButton1Click() {
  TEVE_PRNTA dialog(&window_);
  // The display text is already "code.name", so the picker starts with the current choice in the
  // form takeChosen reads back.
  for (cdsANI.First(); !cdsANI.Eof(); cdsANI.Next())
    dialog.DstList->addItem(cdsANI.FieldByName(QStringLiteral("AN_C")).DisplayText());
  // A cancelled dialog leaves the chosen codes as they were.
  if (ShowModal(dialog) != QDialog::Accepted) return;
  takeChosen(dialog.Chosen(), cdsANI, QStringLiteral("AN_C"), DBGrid2);
}

void HouseholdFilters::btnButton2Click() {
  TEVE_PRNTB dialog(&window_);
  for (cdsSES.First(); !cdsSES.Eof(); cdsSES.Next()) {
    const ds::Field& ses = cdsSES.FieldByName(QStringLiteral("SES_NO"));
    // Unlike the zodiac, a ritual displays as its name alone, so the code is put in front for
    // takeChosen to recover. A ritual 0012 without a name goes in as "0012.0012".
    dialog.DstList->addItem(ses.AsString().trimmed() + u'.' + ses.DisplayText());
  }
  if (ShowModal(dialog) != QDialog::Accepted) return;
  takeChosen(dialog.Chosen(), cdsSES, QStringLiteral("SES_NO"), DBGrid3);
}

// Served from MEB_ANCF (AN_C+FLO_NO) and FSS_SESN (SES_NO+FLO_NO): a seek
// per chosen code.
bool HouseholdFilters::Passes(const QString& floNo) {
  // One match within a list is enough, but both lists must agree: with zodiacs 1 and 3 and ritual
  // 0012 chosen, a household needs a member of 1 or 3 and an entry for 0012. An unticked box with
  // an empty list matches nothing, so no household passes.
  auto any = [&](cds::ClientDataSet& chosen, const char* field, data::TCB4Table& table,
                 const QString& keys) {
    for (chosen.First(); !chosen.Eof(); chosen.Next())
      if (table.Locate(keys, QVariantList{code(chosen, field), floNo}, {})) return true;
    return false;
  };
  return (CheckBox1->isChecked() ||
          any(cdsANI, "AN_C", cb4MEB_MAST, QStringLiteral("AN_C;FLO_NO"))) &&
         (CheckBox2->isChecked() ||
          any(cdsSES, "SES_NO", cb4FSS_MAST, QStringLiteral("SES_NO;FLO_NO")));
}

void HouseholdFilters::AppendPassingHouseholds() {
  framework::ResultFiller result(cb4FLO_MAST, window_.cdsResult);
  // Passes moves the chosen lists and the member and standing-ritual tables but not cb4FLO_MAST,
  // so this walk keeps its place.
  for (cb4FLO_MAST.First(); !cb4FLO_MAST.Eof(); cb4FLO_MAST.Next())
    if (Passes(code(cb4FLO_MAST, "FLO_NO"))) result.Add();
  result.Finish();
}

void HouseholdFilters::ShowHouseholdName(const QString& termField) {
  // Only the display changes; the condition itself still holds the number.
  window_.TermFieldSetting(termField).OnGetText = [this](const ds::Field& f, bool display) {
    const QString floNo = f.AsString().trimmed();
    return display ? HouseholdName(cb4FLO_MAST, floNo) : floNo;
  };
}

void HouseholdFilters::PlaceCountAt(int top) {
  window_.labResultCount->move(window_.labResultCount->x(), top);
  window_.labRCNT->move(window_.labRCNT->x(), top);
  // The box starts where the label ends, so the label must have its final width before this call.
  window_.labCURPRINTER->move(330, top + 1);
  window_.ComboBoxPRT->move(330 + window_.labCURPRINTER->width(), top - 3);
}

// A ticked box shuts its picker as well, since Passes would not look at that list.
void HouseholdFilters::UpdateFilterButtons(bool rowsShown) {
  btnButton1->setEnabled(!rowsShown && !CheckBox1->isChecked());
  btnButton2->setEnabled(!rowsShown && !CheckBox2->isChecked());
}

}  // namespace forms
