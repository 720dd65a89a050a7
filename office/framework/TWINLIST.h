#pragma once
// The lookup picker "選取視窗": a small modal list over a dataset that the
// caller hands it (a table on the index the user types by). The user
// moves in the list, types the beginning of a key to jump to it, and
// chooses a row with a double click, Enter or Ctrl+C; Esc cancels and
// reaches no other window. The caller reads the chosen row from its
// dataset; Choice holds the row's first field.
#include <QDateTime>
#include <QDialog>
#include <QPoint>
#include <functional>

#include "dataset/DataSource.h"

class QAction;
class QToolButton;

namespace grid {
class DataGrid;
}

namespace framework {

class TWINLIST : public QDialog {
  Q_OBJECT
 public:
  using Clock = std::function<QDateTime()>;
  using PointerPosition = std::function<QPoint()>;

  // clock and pointer default to the system's time and the mouse pointer.
  explicit TWINLIST(QWidget* owner = nullptr, Clock clock = {}, PointerPosition pointer = {});
  ~TWINLIST() override;

  QWidget* Panel1;
  QToolButton* btnEXIT;
  QToolButton* btnHED;
  QToolButton* btnTAL;
  QToolButton* SpeedButton1;
  grid::DataGrid* DBGrid1;
  ds::DataSource DataSource1;
  QAction* A_HED;
  QAction* A_TAIL;
  QAction* A_CHO;

  QString Choice;
  QString SearchText;
  QDateTime LastKeyTime;  // invalid before the first key

  void AddColumn(const QString& fieldName, const QString& title, int width);

  void FormActivate();
  void DBGrid1DblClick();
  void DBGrid1KeyPress(const QString& text);
  void A_CHOExecute();
  void A_HEDExecute();
  void A_TAILExecute();
  void btnEXITClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Enter on the grid, and Esc before any other hook of the application.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* toolButton(QAction* action, int left);

  Clock clock_;
  PointerPosition pointer_;
};

// The picker's instance while a caller shows it.
extern TWINLIST* WINLIST;

}  // namespace framework
