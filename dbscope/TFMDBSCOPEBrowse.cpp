// Browsing: the index choice, the grids' columns, the field information,
// moving to a record number, the record-number slots and the quick jump.
#include <QInputDialog>

#include "QuickJump.h"
#include "TFCHO_FID.h"
#include "TFMDBSCOPE.h"
#include "TFMDBSCOPE2.h"

namespace dbscope {

namespace {
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// A type without a case here yields an empty text in the DataType label.
const char* typeName(ds::FieldType t) {
  switch (t) {
    case ds::FieldType::String:
      return "ftString";
    case ds::FieldType::Integer:
      return "ftInteger";
    case ds::FieldType::Float:
      return "ftFloat";
    case ds::FieldType::Date:
      return "ftDate";
    case ds::FieldType::Memo:
      return "ftMemo";
    case ds::FieldType::WideString:
      return "ftWideString";
    default:
      return "";
  }
}

// Gives the bytes shown as DataSize. A string counts one more than its size, so a field of size 16
// shows 17; types without a case, such as memos, show 0.
int dataSize(const ds::Field& f) {
  switch (f.DataType()) {
    case ds::FieldType::String:
      return f.Size() + 1;
    case ds::FieldType::WideString:
      return f.Size() + 2;
    case ds::FieldType::Smallint:
      return 2;
    case ds::FieldType::Integer:
    case ds::FieldType::Date:
      return 4;
    case ds::FieldType::Boolean:
      return 2;
    case ds::FieldType::Float:
    case ds::FieldType::Currency:
    case ds::FieldType::DateTime:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

// The selected field is the one under the cursor of DBGrid2; DBGrid1 plays no part. The result is
// empty when no cell is current or the index lies outside the present columns.
QString TFMDBSCOPE::SelectedField() const {
  const int column = DBGrid2->currentIndex().column();
  const auto& columns = DBGrid2->Columns();
  if (column < 0 || column >= static_cast<int>(columns.size())) return {};
  return columns[static_cast<std::size_t>(column)].FieldName;
}

// Moves the cursor to the first column of that name, ignoring case, and stays on its row. Without
// a current cell it takes the model's current row, or 0 if that is negative. An unknown name
// changes nothing.
void TFMDBSCOPE::SelectField(const QString& name) {
  const auto& columns = DBGrid2->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].FieldName.compare(name, Qt::CaseInsensitive) == 0) {
      QModelIndex at = DBGrid2->currentIndex();
      const int row = at.isValid() ? at.row() : std::max(0, DBGrid2->Model().CurrentRow());
      DBGrid2->setCurrentIndex(DBGrid2->Model().index(row, static_cast<int>(i)));
      // Called directly because the grid's signal comes only when the column changes, not when the
      // field was already selected.
      ShowFieldInfo();
      return;
    }
}

QStringList TFMDBSCOPE::Grid2Columns() const {
  QStringList names;
  for (const grid::GridColumn& c : DBGrid2->Columns()) names << c.FieldName;
  return names;
}

// Without a table or a selected field the labels and the note are emptied, but DBMemo1 stays on
// its last field. Otherwise the memo is pointed at the selected one.
void TFMDBSCOPE::ShowFieldInfo() {
  const QString name = SelectedField();
  ds::Field* f = Scope.IsOpen() && !name.isEmpty() ? Scope.Table.FindField(name) : nullptr;
  if (f == nullptr) {
    for (QLabel* l : {labDataSize, labDataType, labFieldName, labFieldNo, labSIZE, labRSize})
      l->clear();
    edtTEXT->clear();
    return;
  }
  labDataType->setText(u(typeName(f->DataType())));
  labDataSize->setText(QString::number(dataSize(*f)));
  labFieldName->setText(f->FieldName());
  labFieldNo->setText(QString::number(f->FieldNo()));
  labSIZE->setText(QString::number(f->Size()));
  labRSize->setText(QString::number(Scope.Table.RecordSize()));
  edtTEXT->setText(Descriptions.NoteOf(f->FieldName()));
  DBMemo1->SetDataField(f->FieldName());
}

namespace {

// Replaces all columns of the grid. An empty list of names stands for every field of the table.
void fillColumns(grid::DataGrid& grid, const QStringList& names, const QStringList& all) {
  grid.Model().ClearColumns();
  for (const QString& n : names.isEmpty() ? all : names) grid.AddColumn(n, n, 80);
}

}  // namespace

// Changes only what the grid shows. Grid2Fields is left alone, which lets A_SORTFID2_RESET bring
// the chosen columns back after a sort or a move.
void TFMDBSCOPE::SetGrid2Columns(const QStringList& names) {
  if (!Scope.IsOpen()) return;
  fillColumns(*DBGrid2, names, Scope.FieldNames());
}

void TFMDBSCOPE::SetGrid1Columns(const QStringList& names) {
  if (!Scope.IsOpen()) return;
  fillColumns(*DBGrid1, names, Scope.FieldNames());
}

// The entry is chosen first, since the key columns, the tag and the filter all follow from it.
// They are read back from Scope even after a failure, so the controls show what is really
// selected. Signals are blocked while the other list is brought into line, and a tag that is not
// in the list leaves it without a selection.
void TFMDBSCOPE::ComboBox1Change(int entry) {
  if (!Scope.IsOpen() || entry < 0) return;
  guarded([&] { Scope.ChooseEntry(entry); });
  SetGrid1Columns(Scope.KeyColumns());
  ComboBox2->blockSignals(true);
  ComboBox2->setCurrentIndex(Scope.TagNames().indexOf(Scope.SelectedTag()));
  ComboBox2->blockSignals(false);
  Edit2->setText(Scope.TagFilter());
  UpdateActions();
}

// The counterpart of ComboBox1Change. When the tag has no entry of its own, ComboBox1 keeps its
// former selection.
void TFMDBSCOPE::ComboBox2Change(const QString& tag) {
  if (!Scope.IsOpen() || tag.isEmpty()) return;
  guarded([&] { Scope.ChooseTag(tag); });
  SetGrid1Columns(Scope.KeyColumns());
  if (Scope.SelectedEntry() >= 0) {
    ComboBox1->blockSignals(true);
    ComboBox1->setCurrentIndex(Scope.SelectedEntry());
    ComboBox1->blockSignals(false);
  }
  Edit2->setText(Scope.TagFilter());
  UpdateActions();
}

void TFMDBSCOPE::QuickJump(int box) {
  if (!Scope.IsOpen() || quickJumping_) return;
  QLineEdit* edit = QuickEdits[static_cast<std::size_t>(box)];
  // An emptied box takes the name of the selected field. If that is empty too, the text does not
  // change, no signal follows and the jump ends here.
  if (edit->text().isEmpty()) {
    edit->setText(SelectedField());  // runs the jump again through its change
    return;
  }
  const QString target = QuickJumpTarget(Grid2Columns(), SelectedField(), edit->text());
  if (!target.isEmpty()) SelectField(target);
}

// Without a record, which is a number below 1, the slot keeps what it held.
void TFMDBSCOPE::SetSlot(int slot) {
  const int recNo = Scope.PhysicalRecNo();
  if (!Scope.IsOpen() || recNo < 1) return;
  Slots[static_cast<std::size_t>(slot)]->setText(QString::number(recNo));
}

void TFMDBSCOPE::GoSlot(int slot) {
  const QString text = Slots[static_cast<std::size_t>(slot)]->text();
  if (!Scope.IsOpen() || text.isEmpty()) return;
  bool ok = false;
  const int recNo = text.toInt(&ok);
  if (!ok) {
    Log.Add(u("「%1」不是記錄編號。").arg(text), ScopeLog::Red);
    return;
  }
  guarded([&] { Scope.GoToPhysical(recNo); });
}

// A mouse event of one kind on a box runs a step (a click on a slot goes
// to its record, a double click on a quick-jump box jumps again).
class MouseStep : public QObject {
 public:
  MouseStep(QObject* parent, QEvent::Type type, std::function<void()> step)
      : QObject(parent), type_(type), step_(std::move(step)) {}
  // The step runs before the box handles the event itself. Returning false lets that handling go
  // on, so clicking still places the cursor.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) step_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> step_;
};

// Connects the browsing controls and binds their actions. The close and reopen buttons go through
// Run, so they obey the rules and count as the last action. The check box and the index lists use
// signals that only the user sets off, so updates from code do not come back here.
void TFMDBSCOPE::bindBrowsing() {
  connect(Button1, &QPushButton::clicked, this, &TFMDBSCOPE::Button1Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TFMDBSCOPE::Button1Click);
  connect(btnCLOSE, &QPushButton::clicked, this, [this] { Run(QStringLiteral("A_CLOSE")); });
  connect(btnREOPEN, &QPushButton::clicked, this, [this] { Run(QStringLiteral("A_REOPEN")); });
  Bind(QStringLiteral("A_CLOSE"), [this] { CloseTable(); });
  Bind(QStringLiteral("A_REOPEN"), [this] { Reopen(); });
  connect(cbxRDONLY, &QCheckBox::clicked, this, [this](bool on) {
    guarded([&] { Scope.SetReadOnly(on); });
    UpdateActions();
  });
  connect(ComboBox1, &QComboBox::activated, this, &TFMDBSCOPE::ComboBox1Change);
  connect(ComboBox2, &QComboBox::textActivated, this, &TFMDBSCOPE::ComboBox2Change);
  // This listens to the selection model the grid has now; one set later would have to be connected
  // again.
  connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this] { ShowFieldInfo(); });
  for (int i = 0; i < 6; ++i) {
    QLineEdit* e = QuickEdits[static_cast<std::size_t>(i)];
    connect(e, &QLineEdit::textChanged, this, [this, i] { QuickJump(i); });
    e->installEventFilter(
        new MouseStep(e, QEvent::MouseButtonDblClick, [this, i] { QuickJump(i); }));
    e->setValidator(nullptr);
    // Typed text is turned into capitals, so "ab" becomes "AB". setText does not emit textEdited,
    // so this does not call itself.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      if (t != t.toUpper()) e->setText(t.toUpper());
    });
  }
  for (int i = 0; i < 3; ++i) {
    connect(SlotButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { SetSlot(i); });
    Slots[static_cast<std::size_t>(i)]->installEventFilter(new MouseStep(
        Slots[static_cast<std::size_t>(i)], QEvent::MouseButtonRelease, [this, i] { GoSlot(i); }));
  }
  Bind(QStringLiteral("A_NSORT"), [this] {
    Scope.NaturalOrder();
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
  });
  Bind(QStringLiteral("A_GOTO"), [this] {
    TFMDBSCOPE2 dialog(this);
    dialog.SetRecNo(GotoRecNo);
    dialog.Message = Services.Message;
    // The index is switched off before the number is asked for, so the move runs in record order.
    Scope.Table.SetIndexName(QString());
    // Takes the selected tag back on every way out: cancel, success or an exception from the move.
    // Errors stay inside, because a destructor that throws ends the program.
    struct Retake {
      ScopeTable& s;
      ~Retake() {
        try {
          s.Table.SetIndexName(s.SelectedTag());
        } catch (...) {
        }
      }
    } retake{Scope};
    if (Services.Exec(dialog) != QDialog::Accepted) return;
    // Stored before the move, so the next dialog offers the number even if the move fails.
    GotoRecNo = dialog.RecNo();
    Scope.GoToPhysical(GotoRecNo);
  });
  auto chooseColumns = [this](QStringList& chosen, bool remember) {
    TFCHO_FID dialog(this);
    const QStringList fields = Scope.FieldNames();
    // The preselected names follow the table's field order, and names the table lacks drop out:
    // fields A, B, C with a choice of C, X, A give A, C.
    QStringList dst;
    for (const QString& f : fields)
      if (chosen.contains(f, Qt::CaseInsensitive)) dst << f;
    dialog.Fill(fields, dst);
    const QString base = Scope.BaseName();
    dialog.Recent = [this, base] { return Settings.GridFields(base); };
    if (Services.Exec(dialog) != QDialog::Accepted) return false;
    chosen = dialog.Chosen();
    if (remember) Settings.SetGridFields(base, chosen);
    return true;
  };
  // The columns are set again even after a cancel, which also undoes a sort or a move.
  Bind(QStringLiteral("A_CHO_FID2"), [this, chooseColumns] {
    chooseColumns(Grid2Fields, true);
    SetGrid2Columns(Grid2Fields);
  });
  // Here a cancel must leave the grid alone, because it may be showing the key columns of an index
  // and not Grid1Fields.
  Bind(QStringLiteral("A_CHO_FID1"), [this, chooseColumns] {
    if (chooseColumns(Grid1Fields, false)) SetGrid1Columns(Grid1Fields);
  });
  Bind(QStringLiteral("A_SORTFID2"), [this] {
    QStringList names = Grid2Columns();
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    SetGrid2Columns(names);
  });
  Bind(QStringLiteral("A_SORTFID2_RESET"), [this] { SetGrid2Columns(Grid2Fields); });
  Bind(QStringLiteral("A_MOV_LEFT1"), [this] {
    const int column = DBGrid2->currentIndex().column();
    if (column <= 0) return;
    QStringList names = Grid2Columns();
    // With columns A, B, C, D and the cursor on C, column 2, the result is C, A, B, D. The cursor
    // then returns to column 2, now B, so a repeat brings B to the front.
    names.move(column, 0);
    // Read before the columns are rebuilt, since clearing them can lose the current cell.
    const int row = DBGrid2->currentIndex().row();
    SetGrid2Columns(names);
    DBGrid2->setCurrentIndex(DBGrid2->Model().index(row, column));
  });
}

}  // namespace dbscope
