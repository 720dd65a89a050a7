#pragma once
// The root of every window of the temple office program: the house font and
// size, and the date holder FCdate that the windows convert dates with.
#include <QWidget>
#include <memory>

#include "framework/TCdate.h"

namespace framework {

class TFBaseForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TFBaseForm3(QWidget* parent = nullptr);
  ~TFBaseForm3() override;

  TCdate& FCdate() { return *fcdate_; }

 private:
  std::unique_ptr<TCdate> fcdate_;
};

}  // namespace framework
