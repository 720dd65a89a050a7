#pragma once
// The record window with a browse grid on the left, an edit panel on top of
// the right side and a detail grid below it (registrations). The detail
// rows come from cb4Detail, which follows cb4Master, through the provider
// into cdsDetail, nested in cdsMaster: they are saved with their master.
// A derived window sets cb4Detail's table, index and master fields and
// DetailKeyFields, lists both grids' columns and builds its edits on
// Panel3 before it calls FormCreate.
#include <QMenu>

#include "framework/TFBaseForm0.h"

namespace framework {

class TFBaseForm2 : public TFBaseForm0 {
  Q_OBJECT
 public:
  explicit TFBaseForm2(RecordWindowServices services = {},
                       ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);
  ~TFBaseForm2() override;

  QWidget* Panel1;
  grid::DataGrid* DBGrid1;
  QSplitter* Splitter1;
  QWidget* Panel2;
  QWidget* Panel3;  // the edit panel
  QWidget* GridPanel;
  grid::DataGrid* edtGRID2;
  QMenu* PopupMenu1;  // the grid-row actions

  data::TCB4Table cb4Detail;
  cds::ClientDataSet cdsDetail;
  ds::DataSource dsDetail;
  // The fields that find a detail row in cb4Detail again.
  QString DetailKeyFields;
  // Display label and required flag of a detail field, as DeclareField.
  void DeclareDetailField(const QString& name, const QString& displayLabel, bool required = false);
  FieldSettings::Setting& DetailFieldSetting(const QString& name) { return detailSettings_[name]; }
  // Another detail of the master, nested after cdsDetail (before FormCreate).
  void AddDetail(data::TCB4Table* table, cds::ClientDataSet* nested, const QString& keyFields);

  // Hands the detail rows to the provider, then the record window's creation.
  void FormCreate();

  virtual void cdsDetailAfterInsert();
  virtual void cdsDetailBeforePost();
  // The fields the detail rows are ordered by (cb4Detail's index fields).
  QStringList DetailSortFields();

 private:
  FieldSettings detailSettings_;
  struct OtherDetail {
    data::TCB4Table* table;
    QString keyFields;
  };
  std::vector<OtherDetail> otherDetails_;
};

}  // namespace framework
