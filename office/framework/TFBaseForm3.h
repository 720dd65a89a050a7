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

  // The window's own size, at least large enough to show every control
  // placed by position: the frame opens and cascades its children at it.
  QSize sizeHint() const override;

 protected:
  // The size the window is designed at.
  void SetDesignSize(int width, int height);
  // Lays the window out now, hidden or not: positions are read before it
  // shows. again: also a layout already done (a change it did not see).
  void LayOutNow(bool again = true);

 private:
  std::unique_ptr<TCdate> fcdate_;
  QSize designSize_;
};

}  // namespace framework
