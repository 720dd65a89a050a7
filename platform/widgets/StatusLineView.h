#pragma once
// The status line drawn: one line of 13 pixels per message in its colour,
// always scrolled to the last line with none selected; its pop-up menu
// holds the action that clears it.
#include <QListView>

#include "widgets/StatusLine.h"

namespace wdg {

class StatusLineView : public QListView {
  Q_OBJECT
 public:
  explicit StatusLineView(QWidget* parent = nullptr);

  void SetStatusLine(StatusLine* lines);
  // The pop-up menu's "清除狀態行訊息".
  void SetClearAction(QAction* action);
  void ShowLast();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace wdg
