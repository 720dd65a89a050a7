#pragma once
// The field chooser: the fields not shown on the left (sorted), the shown
// ones on the right in their order, and "最近選取", which puts back the
// choice last remembered for the table (names the table no longer has are
// left out).
#include <QPushButton>
#include <functional>

#include "framework/TDualList.h"

namespace dbscope {

class TFCHO_FID : public framework::TDualList {
  Q_OBJECT
 public:
  explicit TFCHO_FID(QWidget* parent = nullptr);
  QPushButton* Button1;
  // The remembered choice of the table ("" list when none).
  std::function<QStringList()> Recent;

  void Fill(const QStringList& fields, const QStringList& chosen);
  void Button1Click();

 protected:
  // The caller filled both lists: showing only updates the buttons.
  void showEvent(QShowEvent* event) override;
};

}  // namespace dbscope
