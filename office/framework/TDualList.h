#pragma once
// The dual-list picker: the items not chosen on the left (sorted), the
// chosen ones on the right (in the order they came), and the buttons that
// move the selected or all items between them. Items are "code.name"
// texts; an item's data moves with it. A derived picker fills the left
// list when it is shown (FormActivate), leaving out what is chosen.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

namespace framework {

class TDualList : public QDialog {
  Q_OBJECT
 public:
  explicit TDualList(QWidget* owner = nullptr);

  QLabel *SrcLabel, *DstLabel;
  QListWidget *SrcList, *DstList;
  QPushButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn;
  QPushButton *BitBtn1, *BitBtn2;

  // The name of an item: its text before the first point.
  static QString NameOf(const QString& item);
  // The chosen items, in their order.
  QStringList Chosen() const;
  bool IsChosen(const QString& name) const;

  // Walks the list from its last item to its first, moving the selected
  // ones to the target: an unsorted target gets them in reverse order.
  static void MoveSelectedItems(QListWidget& list, QListWidget& target);
  static int FirstSelectedIndex(const QListWidget& list);
  void SelectItemAt(QListWidget& list, int index);
  void UpdateMoveButtons();

  void IncludeBtnClick();
  void ExcludeBtnClick();
  void IncAllBtnClick();
  void ExcAllBtnClick();

  // Fills the source list; then the buttons follow the lists.
  virtual void FillSource() {}
  void FormActivate();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void moveAll(QListWidget& from, QListWidget& to);
};

}  // namespace framework
