#pragma once
// What the household print windows (envelopes, registration forms) share:
// the household, ritual, member and standing-ritual tables, and the zodiac
// and standing-ritual filters: the two "不過濾" boxes, the two pickers and
// the grids of the chosen codes.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "clientdataset/ClientDataSet.h"
#include "data/TCB4Table.h"
#include "dataset/DataSource.h"

namespace grid {
class DataGrid;
}

namespace framework {
class TFBaseForm5;
}

namespace forms {

// The household picker over FLO_MAST from the nearest number to the text
// typed; true when one was chosen, the table standing on it.
bool PickHousehold(QWidget* owner, data::TCB4Table& floMast, const QString& typed,
                   const std::function<int(QDialog&)>& showModal);
// The household's name; its number when FLO_MAST has none.
QString HouseholdName(data::TCB4Table& floMast, const QString& floNo);

class HouseholdFilters {
 public:
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;      // no zodiac, no ritual filter
  QPushButton *btnButton1 = nullptr, *btnButton2 = nullptr;  // the pickers
  grid::DataGrid *DBGrid2 = nullptr, *DBGrid3 = nullptr;     // the chosen codes
  cds::ClientDataSet cdsANI, cdsSES;                         // AN_C, SES_NO
  ds::DataSource dsANI, dsSES;
  data::TCB4Table cb4FLO_MAST, cb4SES_MAST, cb4MEB_MAST, cb4FSS_MAST;
  // The pickers are shown through this, so tests can answer them.
  std::function<int(QDialog&)> ShowModal = [](QDialog& d) { return d.exec(); };

  void btnButton1Click();  // the zodiac picker
  void btnButton2Click();  // the ritual picker

 protected:
  explicit HouseholdFilters(framework::TFBaseForm5& window);
  ~HouseholdFilters();

  // The controls on the panel, from the top given; the pickers run through
  // the window's guard, so their errors reach its status line.
  void BuildFilters(QWidget* panel, int top,
                    const std::function<void(const std::function<void()>&)>& guarded);
  // After the window's tables are open: the lists made empty, their codes
  // shown by name.
  void OpenFilters();
  // Whether the household passes both filters.
  bool Passes(const QString& floNo);
  // Appends to the window's result every household of FLO_MAST (within its
  // range) that passes both filters.
  void AppendPassingHouseholds();
  // The condition field of a household number shows the household's name.
  void ShowHouseholdName(const QString& termField);
  // The result count and the printer box below the chosen codes.
  void PlaceCountAt(int top);
  // While rows are shown the pickers stay shut; else each opens with its filter.
  void UpdateFilterButtons(bool rowsShown);

 private:
  framework::TFBaseForm5& window_;
};

}  // namespace forms
