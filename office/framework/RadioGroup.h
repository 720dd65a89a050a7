#pragma once
// A radio group: a framed set of exclusive items, one chosen by its index.
// The list windows take it as one condition control, whatever its name.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace framework {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int ItemIndex() const;  // -1 when none is chosen
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int Count() const { return static_cast<int>(items_.size()); }

 signals:
  void Changed(int index);

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

}  // namespace framework
