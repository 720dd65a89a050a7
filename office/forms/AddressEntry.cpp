/*
 * Ties the address fields of a record window to two lookup tables. Pickers and typed changes both
 * end in store(), which puts the master record into an edit state and sets one field. Setting a
 * field runs that field's handlers in turn, so a picked road leads on to the postal-section
 * question and a new town to a search for its section. The pickers share each table's index and
 * range, so a picker sets its index before it searches, and most ranges are dropped again before
 * the field is stored.
 */
#include "forms/AddressEntry.h"

#include "data/TCB4Database.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "forms/FieldTexts.h"
#include "framework/TFBaseForm7.h"
#include "framework/TWINLIST.h"
#include "widgets/StatusLine.h"

namespace forms {

namespace {

const QString kOne = QStringLiteral("1");

QString text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QString trimmedValue(data::TCB4Table& table, const char* name) {
  return table.FieldByName(QString::fromLatin1(name)).AsString().trimmed();
}

// A range left on a lookup table would hide rows from the next picker and
// the checks; it goes whatever the picker ended with. This runs while an
// error may be on its way out: that error is the one the user sees.
void cancelRange(data::TCB4Table& table) noexcept {
  // ScopeExit calls this while the stack may be unwinding, where a second exception leaving the
  // function would end the program, so it is swallowed here.
  try {
    if (table.Active()) table.CancelRange();
  } catch (const std::exception&) {
  }
}

}  // namespace

// The rules hold a reference to this object's own town table and the handlers below capture this.
// The object must therefore stay at its address and live as long as the window can call them.
AddressEntry::AddressEntry(framework::TFBaseForm7& window, Window kind, ShowModal showModal)
    : window_(window), kind_(kind), showModal_(std::move(showModal)), rules_(cb4CT2_MAST) {
  AddLookupTables(window, {{&cb4CT2_MAST, "CT2_MAST.dbf", "CT2_MAST"},
                           {&cb4ROD_MAST, "ROD_MAST.dbf", "ROD_MAST"}});
  // The code page is read from cdsMaster at each call, not now, so one set after construction
  // still counts.
  PostalSection = [this](const QString& dataDir, const AddressParts& parts) {
    return AskPostalSection(dataDir.toStdString(), parts, window_.cdsMaster.CodePage);
  };

  window.FieldSetting(QStringLiteral("CTY_AL")).OnChange = [this](ds::Field&) {
    cdsMasterCTY_ALChange();
  };
  window.FieldSetting(QStringLiteral("ROAD")).OnChange = [this](ds::Field&) {
    cdsMasterROADChange();
  };
  window.FieldSetting(QStringLiteral("NO_BGN")).OnChange = [this](ds::Field&) {
    cdsMasterNO_BGNChange();
  };
  if (kind_ == Window::Staff) return;
  // A typed section must be a postal section of the town table.
  window.FieldSetting(QStringLiteral("SEC_NO")).OnValidate = [this](ds::Field& f,
                                                                    const ds::FieldValue& v) {
    // The proposed value is not in the field yet. It arrives as bytes in the dataset's code page
    // and is decoded before the lookup; a value that holds no string counts as empty.
    const auto* bytes = std::get_if<std::string>(&v);
    const QString section =
        bytes
            ? QString::fromStdString(xb::codepage::toUtf8(*bytes, f.dataSet()->CodePage)).trimmed()
            : QString();
    // An empty section passes, so the clerk can clear the field.
    if (section.isEmpty() || rules_.SectionExists(section)) return;
    window_.ShowStatus(QStringLiteral("查無此代號。") + f.DisplayName(), wdg::kStatusRed);
    throw ds::AbortError();
  };
  // Out of the edit the town shows as the section's town name.
  window.FieldSetting(QStringLiteral("CTY_AL")).OnGetText = [this](const ds::Field& f,
                                                                   bool display) {
    // The edit text has to stay the stored abbreviation, because it is what goes back into the
    // field; only the display text may be the longer town name.
    const QString town = f.AsString().trimmed();
    if (!display || !cb4CT2_MAST.Active()) return town;
    return rules_.TownDisplay(
        f.dataSet()->FieldByName(QStringLiteral("SEC_NO")).AsString().trimmed(), town);
  };
}

void AddressEntry::AddButtons(QWidget& panel, const std::array<QRect, 3>& places,
                              const QMap<QString, wdg::DBEdit*>& edits,
                              const std::function<void(const std::function<void()>&)>& run) {
  struct Button {
    QPushButton** button;
    const char* field;
    void (AddressEntry::*handler)();
  };
  // The order follows the places: the first rectangle is for the town, the second for the road,
  // the third for the section. Each row also holds the address of the member that receives the new
  // button.
  const Button buttons[] = {{&edtButton1, "CTY_AL", &AddressEntry::edtButton1Click},
                            {&edtButton2, "ROAD", &AddressEntry::edtButton2Click},
                            {&edtButton3, "SEC_NO", &AddressEntry::edtButton3Click}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto* b = new QPushButton(QStringLiteral("..."), &panel);
    b->setObjectName(QStringLiteral("edtButton%1").arg(i + 1));
    b->setGeometry(places[i]);
    *buttons[i].button = b;
    // The clerk goes on in the field's edit; the button would lose the
    // focus to nothing when browsing disables it, and the keys with it.
    QWidget* edit = edits.value(QString::fromLatin1(buttons[i].field));
    // The guard deals with the handler's error itself, so the focus moves after a failed or
    // cancelled picker too. The handler is copied into h because the local table is gone when the
    // button is clicked; a field missing from edits gives null and moves no focus.
    QObject::connect(b, &QPushButton::clicked, b, [this, run, edit, h = buttons[i].handler] {
      run([this, h] { (this->*h)(); });
      if (edit) edit->setFocus(Qt::OtherFocusReason);
    });
  }
}

ds::Field& AddressEntry::field(const char* name) {
  return window_.cdsMaster.FieldByName(QString::fromLatin1(name));
}

QString AddressEntry::value(const char* name) {
  return field(name).AsString().trimmed();
}

void AddressEntry::store(const char* name, const QString& text) {
  // A field can only be set while the record is in an edit state; one already there is left as it
  // is.
  if (!ds::isEditMode(window_.cdsMaster.State())) window_.cdsMaster.Edit();
  field(name).SetAsString(text);
}

bool AddressEntry::pick(data::TCB4Table& table, const Columns& columns) {
  // Over the window: closing it gives the keys back to the window.
  framework::TWINLIST picker(&window_);
  // The global pointer refers to a local dialog. The release is declared after the picker, so it
  // clears the pointer before the picker is destroyed, also when showing it throws.
  framework::WINLIST = &picker;
  ds::ScopeExit release([] { framework::WINLIST = nullptr; });
  picker.DataSource1.SetDataSet(&table);
  picker.AddColumn(QString::fromLatin1(columns.field1), text(columns.title1), columns.width1);
  picker.AddColumn(QString::fromLatin1(columns.field2), text(columns.title2), columns.width2);
  // The last row may be chosen: the cursor stands on it with Eof set.
  return showModal_(picker) == QDialog::Accepted && table.Active() && !table.IsEmpty();
}

void AddressEntry::nearestInRange(data::TCB4Table& table, const QVariantList& nearest,
                                  const QString& range, const char* rangeField) {
  // The search comes before the range, and a bookmark carries the found row across SetRange. With
  // section 104, a road found under 104 stays current; if the nearest key already belongs to 105,
  // there is no bookmark and the cursor stays where SetRange puts it.
  table.FindNearest(nearest);
  const bool inside = !table.Eof() && trimmedValue(table, rangeField) == range;
  const ds::Bookmark at = inside ? table.GetBookmark() : ds::Bookmark();
  // One value limits only the first part of the index key, so every road of the section or town
  // remains in the list.
  table.SetRange({range}, {range});
  if (inside) table.GotoBookmark(at);
}

void AddressEntry::storeChoiceInRange(data::TCB4Table& table, const Columns& columns,
                                      const char* field) {
  // Without a choice the range is still set here; the callers' ScopeExit removes it.
  if (!pick(table, columns)) return;
  // The value is copied and the range dropped before store(), whose field handlers may search the
  // same table and must see all its rows.
  const QString chosen = trimmedValue(table, field);
  table.CancelRange();  // the cursor stays on the chosen row
  store(field, chosen);
}

void AddressEntry::edtButton1Click() {
  ds::ScopeExit cancel([this] { cancelRange(cb4CT2_MAST); });
  cb4CT2_MAST.SetIndexName(QStringLiteral("CT2_CTYA"));
  cb4CT2_MAST.FindNearest({value("CTY_AL")});
  if (!pick(cb4CT2_MAST, {"CTY_AL", "區域", 48, "CTY_NA", "縣市名稱", 110})) return;
  // The chosen row's section stands: the town's own rule does not run.
  townChangeOff_ = true;
  // Reset by scope, so that a store that throws does not leave typed towns without their section
  // from then on.
  ds::ScopeExit on([this] { townChangeOff_ = false; });
  // The section comes from the chosen row because the abbreviation alone may not settle it:
  // SectionOfTown gives nothing when a county and a town share one.
  store("SEC_NO", trimmedValue(cb4CT2_MAST, "SEC_NO"));
  store("CTY_AL", trimmedValue(cb4CT2_MAST, "CTY_AL"));
}

void AddressEntry::edtButton2Click() {
  const QString section = value("SEC_NO");
  // Only a section of three characters selects the roads: 104 lists those of that section, while
  // 10 or an empty field falls back to the town.
  if (section.size() == 3)
    pickRoadBySection(section);
  else
    pickRoadByTown();
}

void AddressEntry::pickRoadBySection(const QString& section) {
  // The range stays until the next road picker sets its own.
  cb4ROD_MAST.SetIndexName(QStringLiteral("ROD_SECR"));
  const QString road = value("ROAD");
  nearestInRange(cb4ROD_MAST, {section, road}, section, "SEC_NO");
  // The nearest key may be a road that merely sorts after the typed text; the partial search looks
  // for one that begins with it.
  ds::LocateOptions partial;
  partial.partialKey = true;
  cb4ROD_MAST.Locate(QStringLiteral("ROAD"), road, partial);
  if (!pick(cb4ROD_MAST, {"SEC_NO", "郵區", 40, "ROAD", "路段街", 140})) return;
  // Storing the road runs cdsMasterROADChange, which may in turn replace the section.
  store("ROAD", trimmedValue(cb4ROD_MAST, "ROAD"));
}

void AddressEntry::pickRoadByTown() {
  ds::ScopeExit cancel([this] { cancelRange(cb4ROD_MAST); });
  // Roads are kept under the town's standard abbreviation.
  const QString typed = value("CTY_AL");
  // A town that is unknown or has no standard abbreviation is searched as typed.
  const QVariant standard =
      cb4CT2_MAST.Lookup(QStringLiteral("CTY_AL"), typed, QStringLiteral("STD_AL"));
  const QString town = standard.isValid() && !standard.toString().trimmed().isEmpty()
                           ? standard.toString().trimmed()
                           : typed;
  cb4ROD_MAST.SetIndexName(QStringLiteral("ROD_CROD"));
  nearestInRange(cb4ROD_MAST, {town, value("ROAD")}, town, "CTY_AL");
  // Only the road is stored; the record keeps the town as typed even where the range ran on the
  // standard abbreviation.
  storeChoiceInRange(cb4ROD_MAST, {"CTY_AL", "縣市鄉鎮", 64, "ROAD", "路街名稱", 140}, "ROAD");
}

void AddressEntry::edtButton3Click() {
  ds::ScopeExit cancel([this] { cancelRange(cb4CT2_MAST); });
  cb4CT2_MAST.SetIndexName(QStringLiteral("CT2_SECN"));
  // The range leaves only rows marked as postal sections, the same mark SectionExists asks for, so
  // a picked section passes the household window's check.
  nearestInRange(cb4CT2_MAST, {kOne, value("SEC_NO")}, kOne, "IS_SEC");
  storeChoiceInRange(cb4CT2_MAST, {"SEC_NO", "郵區", 40, "CTY_AL", "地名", 64}, "SEC_NO");
}

void AddressEntry::cdsMasterCTY_ALChange() {
  const QString town = value("CTY_AL");
  // The town picker sets the flag while it stores its own section; a cleared town leaves the
  // section alone.
  if (townChangeOff_ || town.isEmpty()) return;
  const QString section = rules_.SectionOfTown(town);
  if (!section.isEmpty()) store("SEC_NO", section);
}

void AddressEntry::cdsMasterROADChange() {
  if (!value("ROAD").isEmpty()) cdsMasterNO_BGNChange();
}

void AddressEntry::cdsMasterNO_BGNChange() {
  // The parts are filled by position and must follow the order of the members in AddressParts.
  const AddressParts parts{value("CTY_AL"), value("ROAD"),   value("LANE"),
                           value("ALLEY"),  value("NO_BGN"), value("NO_BGN1")};
  if (!AsksForSection(parts)) return;
  const bool household = kind_ == Window::Household;
  // The staff window stores every answer, even a blank one, so it starts the edit before asking.
  // The household window starts it only inside store(), so a blank answer leaves the record's
  // state untouched.
  if (!household && !ds::isEditMode(window_.cdsMaster.State())) window_.cdsMaster.Edit();
  const std::optional<QString> section =
      SectionToStore(PostalSection(cb4CT2_MAST.GetDatabase().TablePath(), parts),
                     household ? BlankSection::Keep : BlankSection::Store);
  if (section) store("SEC_NO", *section);
}

void AddressEntry::CheckBeforePost(QWidget* sectionEdit) {
  if (rules_.SectionMatchesTown(value("SEC_NO"), value("CTY_AL"))) return;
  // The focus is set first, since databaseError throws and nothing after it runs.
  if (sectionEdit) sectionEdit->setFocus(Qt::OtherFocusReason);
  ds::databaseError("【郵遞區號】和【縣市鄉鎮】不符！");
}

}  // namespace forms
