#pragma once
// The address entry of the household and staff windows: the town, road and
// section pickers over the window's own town table CT2_MAST and road table
// ROD_MAST, the section a typed town gives, and the postal-section function
// asked after a change of road or house number. The household window also
// refuses a section CT2_MAST does not hold, shows the section's town name
// in the town edit and refuses a section of another region at posting.
// Neither window writes to the two tables.
#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <array>
#include <functional>

#include "data/TCB4Table.h"
#include "forms/AddressRules.h"
#include "widgets/DBEdit.h"

namespace framework {
class TFBaseForm7;
class TWINLIST;
}  // namespace framework

namespace forms {

class AddressEntry {
 public:
  enum class Window { Household, Staff };
  using ShowModal = std::function<int(QDialog&)>;
  // The postal-section function: data directory and address parts in, its
  // answer as it comes out.
  using SectionFunction = std::function<QString(const QString& dataDir, const AddressParts&)>;

  // Declares the two tables and the field handlers on the window; its
  // FormCreate opens them. showModal shows a picker (tests play the user).
  AddressEntry(framework::TFBaseForm7& window, Window kind, ShowModal showModal);

  data::TCB4Table cb4CT2_MAST, cb4ROD_MAST;
  // H4GetSec00 on the tables' code page unless a test puts another here.
  SectionFunction PostalSection;

  // The "..." buttons beside the town, road and section edits (edits by
  // field name), at their places; run is the window's guard that sends a
  // handler's error to its status line. After a picker the focus goes to
  // the field's edit.
  void AddButtons(QWidget& panel, const std::array<QRect, 3>& places,
                  const QMap<QString, wdg::DBEdit*>& edits,
                  const std::function<void(const std::function<void()>&)>& run);
  QPushButton *edtButton1 = nullptr, *edtButton2 = nullptr, *edtButton3 = nullptr;

  void edtButton1Click();  // town picker
  void edtButton2Click();  // road picker
  void edtButton3Click();  // section picker
  void cdsMasterCTY_ALChange();
  void cdsMasterROADChange();
  void cdsMasterNO_BGNChange();
  // Household window: a section of another region than the town cannot be
  // posted; the section edit gets the focus.
  void CheckBeforePost(QWidget* sectionEdit);

 private:
  ds::Field& field(const char* name);
  QString value(const char* name);
  void store(const char* name, const QString& text);
  struct Columns {
    const char *field1, *title1;
    int width1;
    const char *field2, *title2;
    int width2;
  };
  // Shows the picker over a table; true on a choice.
  bool pick(data::TCB4Table& table, const Columns& columns);
  // Shows the picker over a table's range; the chosen row's field goes to
  // the record's and the range is cancelled.
  void storeChoiceInRange(data::TCB4Table& table, const Columns& columns, const char* field);
  // Moves to the nearest key, keeps only the rows of the range and stays on
  // the found row when it lies in the range.
  static void nearestInRange(data::TCB4Table& table, const QVariantList& nearest,
                             const QString& range, const char* rangeField);
  void pickRoadBySection(const QString& section);
  void pickRoadByTown();

  framework::TFBaseForm7& window_;
  Window kind_;
  ShowModal showModal_;
  AddressRules rules_;
  bool townChangeOff_ = false;
};

}  // namespace forms
