/*
 * Adds detail rows to the record window: cb4Detail follows the current master row, cdsDetail is
 * nested in cdsMaster, and edtGRID2 shows it through dsDetail. The constructor links all of these,
 * a derived window then declares fields and further details, and FormCreate hands the tables to
 * proMaster before the inherited creation runs. The destructor takes the links apart while the
 * members they point to still exist.
 */
#include "framework/TFBaseForm2.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace framework {

TFBaseForm2::TFBaseForm2(RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                         QWidget* parent)
    : TFBaseForm0(std::move(services), switcher, parent) {
  const BrowseSide side = MakeBrowseSide(185);
  Panel1 = side.Panel1;
  DBGrid1 = side.DBGrid1;
  Splitter1 = side.Splitter1;
  Panel2 = side.Panel2;

  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  Panel3 = new QWidget(Panel2);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFixedHeight(168);
  GridPanel = new QWidget(Panel2);
  GridPanel->setObjectName(QStringLiteral("GridPanel"));
  right->addWidget(Panel3);
  right->addWidget(GridPanel, 1);
  SetEditPanel(Panel3);

  cb4Detail.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4Detail.SetOptions(data::toShowDeletedRecords | data::toUseProductionIndex |
                       data::toRecognizeTagExpressions | data::toInvalidDatesAsNull);
  cb4Detail.SetMasterSource(&dsCb4Master);
  AddTable(&cb4Detail);
  cdsDetail.Name = QStringLiteral("cdsDetail");
  cdsDetail.SetMasterDataSet(&cdsMaster);
  // Settings reach the fields at each open, so a declaration has to be made before cdsDetail
  // opens.
  cdsDetail.AfterOpen = [this](ds::DataSet& d) { detailSettings_.ApplyTo(d); };
  cdsDetail.AfterInsert = [this](ds::DataSet&) { cdsDetailAfterInsert(); };
  cdsDetail.BeforePost = [this](ds::DataSet&) { cdsDetailBeforePost(); };
  dsDetail.SetDataSet(&cdsDetail);

  auto* gridLayout = new QVBoxLayout(GridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  edtGRID2 = new grid::DataGrid(GridPanel);
  edtGRID2->setObjectName(QStringLiteral("edtGRID2"));
  edtGRID2->SetTitles(true);
  edtGRID2->SetIndicator(true);
  edtGRID2->SetTabs(true);
  edtGRID2->SetDataSource(&dsDetail);
  // The sort fields are read again at each call, so the red titles follow a change of index;
  // letter case is ignored.
  edtGRID2->SetTitleColorHook([this](int, const grid::GridColumn& column) {
    return DetailSortFields().contains(column.FieldName, Qt::CaseInsensitive) ? QColor(255, 0, 0)
                                                                              : QColor();
  });
  gridLayout->addWidget(edtGRID2);

  PopupMenu1 = new QMenu(edtGRID2);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // These are the window's own action objects, so disabling one greys its menu entry too.
  for (wdg::Action* a : {B_INSERT, B_APPEND, B_DELETE}) PopupMenu1->addAction(a);
  edtGRID2->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the click in viewport coordinates, hence the mapping through viewport()
  // and not through the grid itself.
  connect(edtGRID2, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(edtGRID2->viewport()->mapToGlobal(at)); });
}

TFBaseForm2::~TFBaseForm2() {
  // The grid is a child widget and outlives the member dsDetail, so it has to let go of it first.
  edtGRID2->SetDataSource(nullptr);
  CloseDataSets();
  // The record window closes its datasets again when it goes; this one is gone by then.
  NestedDataSets.erase(std::remove(NestedDataSets.begin(), NestedDataSets.end(), &cdsDetail),
                       NestedDataSets.end());
}

void TFBaseForm2::DeclareDetailField(const QString& name, const QString& displayLabel,
                                     bool required) {
  detailSettings_.Declare(name, displayLabel, required);
}

// Only the dataset side is linked here; table and key fields wait in otherDetails_ until
// FormCreate. A call after FormCreate would therefore never reach proMaster.
void TFBaseForm2::AddDetail(data::TCB4Table* table, cds::ClientDataSet* nested,
                            const QString& keyFields) {
  table->SetDatabaseName(QStringLiteral("CB4Database1"));
  table->SetOptions(cb4Detail.Options());
  table->SetMasterSource(&dsCb4Master);
  AddTable(table);
  nested->SetMasterDataSet(&cdsMaster);
  otherDetails_.push_back({table, keyFields});
}

// DetailKeyFields is read here, so it must be set beforehand. cb4Detail goes first because the
// constructor nested cdsDetail first: with further details A and B the provider gets cb4Detail, A,
// B.
void TFBaseForm2::FormCreate() {
  proMaster.AddDetail(&cb4Detail, DetailKeyFields);
  // The provider's details in the order of the nested datasets.
  for (const OtherDetail& d : otherDetails_) proMaster.AddDetail(d.table, d.keyFields);
  TFBaseForm7::FormCreate();
}

void TFBaseForm2::cdsDetailAfterInsert() {
  ZeroNumericFields(cdsDetail);
  // The grid's model takes in the new row before a column is selected in it.
  edtGRID2->Model().SyncNow();
  edtGRID2->SelectFirstWritableColumn();
}

void TFBaseForm2::cdsDetailBeforePost() {
  CheckRequiredFields(cdsDetail);
}

// Gives an empty list while cb4Detail is closed, and then no title is red.
QStringList TFBaseForm2::DetailSortFields() {
  QStringList names;
  if (!cb4Detail.Active()) return names;
  for (int i = 0; i < cb4Detail.IndexFieldCount(); ++i)
    names << cb4Detail.IndexFields(i).FieldName();
  return names;
}

}  // namespace framework
