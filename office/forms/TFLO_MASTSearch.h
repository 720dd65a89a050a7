#pragma once
// The searches of the household window: "以【姓名】查詢" over the name tag
// and "以【電話】查詢" over the first telephone's tag. The grid follows the
// typed text to the first key not less than it; a click on a row puts its
// name or telephone into the edit. On OK the caller reads FLO_NO of
// cb4FLO_MAST's current row.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/TCB4Table.h"
#include "dataset/DataSource.h"
#include "grid/DataGrid.h"

namespace forms {

class TFLO_MASTSearch : public QDialog {
  Q_OBJECT
 public:
  ~TFLO_MASTSearch() override;

  QLabel *Label1, *Label2;
  QLineEdit* DBEdit1;
  data::TCB4Table cb4FLO_MAST;
  ds::DataSource dsFLO_MAST;
  grid::DataGrid* DBGrid1;
  QPushButton *Button1, *Button2;

  void DBEdit1Change(const QString& text);
  void DBGrid1CellClick();
  // OK only while the grid stands on a household.
  void UpdateOk();
  QString ChosenNumber();

 protected:
  struct Design {
    const char* caption;
    const char* field;  // the edit's field and the one a click copies
    const char* label;
    int bytes;
    const char* tag;
    std::vector<grid::GridColumn> columns;
  };
  TFLO_MASTSearch(const Design& design, QWidget* owner);

 private:
  QString field_;
  int bytes_;
};

class TFLO_MASTB : public TFLO_MASTSearch {
  Q_OBJECT
 public:
  explicit TFLO_MASTB(QWidget* owner = nullptr);
};

class TFLO_MASTC : public TFLO_MASTSearch {
  Q_OBJECT
 public:
  explicit TFLO_MASTC(QWidget* owner = nullptr);
};

}  // namespace forms
