#pragma once
// A push button drawn by the program itself: a background, a text colour
// and a background shown while the mouse is over it. The tool bar of the
// devotee window and its lunar-birthday button use it.
#include <QColor>
#include <QPushButton>

namespace framework {

class TColorButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(QColor HoverColor READ HoverColor WRITE SetHoverColor)
 public:
  explicit TColorButton(QWidget* parent = nullptr);
  explicit TColorButton(const QString& caption, QWidget* parent = nullptr);

  // The colour the button shows while the mouse is away from it.
  QColor BackColor() const { return backColor_; }
  QColor ForeColor() const { return foreColor_; }
  QColor HoverColor() const { return hoverColor_; }
  void SetBackColor(const QColor& color);
  void SetForeColor(const QColor& color);
  void SetHoverColor(const QColor& color);

  // The button is the one that Enter would press: the dialog's default
  // button, or the focused one, as the class library we replace made it.
  bool IsDefault() const { return isDefault() || hasFocus(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void setColor(QColor& slot, const QColor& color);

  QColor backColor_;
  QColor foreColor_;
  QColor hoverColor_;
  // While the mouse is over the button the hover colour is drawn in place of
  // BackColor; BackColor itself stays what the program set, so a colour set
  // during the hover is the one shown after it.
  bool hovering_ = false;
};

}  // namespace framework
