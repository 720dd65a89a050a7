#pragma once
// The status line drawn: one line of 13 pixels per message in its colour,
// two of them in sight, scrolled to the last line at each message; the
// scroll bar goes back through the earlier ones. Only the lines in sight
// are drawn, so a message costs the same however many came before it.
// Its pop-up menu holds the action that clears it.
#include <QAbstractScrollArea>

#include "widgets/StatusLine.h"

namespace wdg {

class StatusLineView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kLineHeight = 13;

  explicit StatusLineView(QWidget* parent = nullptr);

  void SetStatusLine(StatusLine* lines);
  // The pop-up menu's "清除狀態行訊息".
  void SetClearAction(QAction* action);
  void ShowLast();
  // The line drawn at the top, and how many lines are in sight.
  int TopLine() const;
  int LinesInSight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  StatusLine* lines_ = nullptr;
};

}  // namespace wdg
