// The colour button offscreen, read back from grabbed images: its colours,
// the hover swap, the default and focus frames, and the disabled caption.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include "OffscreenApp.h"
#include "framework/TColorButton.h"

using framework::TColorButton;

namespace {

const QColor kFuchsia(255, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

class ColorButton : public testing::Test {
 protected:
  ColorButton() { dress(button); }
  static void dress(TColorButton& b) {
    b.resize(120, 40);
    QFont f = b.font();
    f.setPixelSize(16);
    f.setStyleStrategy(QFont::NoAntialias);  // exact colours to count
    b.setFont(f);
    b.SetBackColor(kFuchsia);
    b.SetHoverColor(kRed);
    b.SetForeColor(kBlue);
  }
  static QImage image(TColorButton& b) {
    return b.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage image() { return image(button); }
  // Palette colours carry 16 bits a channel; the image 8.
  static bool same(const QImage& img, int x, int y, const QColor& color) {
    return img.pixel(x, y) == color.rgb();
  }
  // A point of the background that the caption never reaches.
  QColor fill() { return image().pixelColor(8, 8); }
  void enter() {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &e);
  }
  void leave() {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &e);
  }
  static int count(const QImage& img, const QRect& area, const QColor& color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += same(img, x, y, color);
    return n;
  }
  // The box around the pixels of one colour, or around all others.
  static QRect box(const QImage& img, const QRect& area, const QColor& color, bool of = true) {
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (same(img, x, y, color) == of) found |= QRect(x, y, 1, 1);
    return found;
  }
  static QRect inkBox(const QImage& img, const QRect& area, const QColor& background) {
    return box(img, area, background, false);
  }

  QCoreApplication& app = fwtest::offscreenApp();  // before any widget
  TColorButton button{QStringLiteral("姓名")};
  const QRect inside{QRect(3, 3, 114, 34)};  // within the bevel and the frames
};

TEST_F(ColorButton, NewButtonTakesTheButtonColoursOfThePalette) {
  TColorButton plain;
  EXPECT_EQ(plain.BackColor(), plain.palette().color(QPalette::Button));
  EXPECT_EQ(plain.HoverColor(), plain.palette().color(QPalette::Button));
  EXPECT_EQ(plain.ForeColor(), plain.palette().color(QPalette::ButtonText));
}

TEST_F(ColorButton, HoverPaintsTheHoverColourAndLeavingRestoresTheBackground) {
  EXPECT_EQ(fill(), kFuchsia);
  enter();
  EXPECT_EQ(fill(), kRed);
  leave();
  EXPECT_EQ(fill(), kFuchsia);
  EXPECT_EQ(button.BackColor(), kFuchsia);
}

TEST_F(ColorButton, ColoursSetDuringTheHoverAreKept) {
  enter();
  button.SetHoverColor(Qt::green);
  EXPECT_EQ(fill(), QColor(Qt::green));
  button.SetBackColor(Qt::yellow);
  EXPECT_EQ(fill(), QColor(Qt::green));
  leave();
  EXPECT_EQ(fill(), QColor(Qt::yellow));
  // A leave that was never entered changes nothing.
  leave();
  EXPECT_EQ(fill(), QColor(Qt::yellow));
}

TEST_F(ColorButton, EnabledCaptionIsCentredInTheTextColour) {
  const QImage img = image();
  EXPECT_GT(count(img, inside, kBlue), 20);
  EXPECT_EQ(count(img, inside, button.palette().color(QPalette::Dark)), 0);
  const QRect ink = inkBox(img, inside, kFuchsia);
  EXPECT_NEAR(ink.center().x(), 60, 2);
  EXPECT_NEAR(ink.center().y(), 20, 2);
}

TEST_F(ColorButton, DisabledCaptionIsEmbossedAndCentred) {
  button.setEnabled(false);
  const QImage img = image();
  const QPalette& pal = button.palette();
  EXPECT_EQ(count(img, inside, kBlue), 0);
  EXPECT_GT(count(img, inside, pal.color(QPalette::Dark)), 20);
  EXPECT_GT(count(img, inside, pal.color(QPalette::Light)), 20);
  // The light copy lies one pixel below and right of the shadow copy.
  const QRect dark = box(img, inside, pal.color(QPalette::Dark));
  EXPECT_EQ(box(img, inside, pal.color(QPalette::Light)).bottomRight(),
            dark.bottomRight() + QPoint(1, 1));
  const QRect ink = inkBox(img, inside, kFuchsia);
  EXPECT_EQ(ink.topLeft(), dark.topLeft());
  EXPECT_NEAR(ink.center().x(), 60, 2);
  EXPECT_NEAR(ink.center().y(), 20, 2);
  EXPECT_EQ(fill(), kFuchsia);
}

// The default frame is a line in the window-frame colour round the edge; the
// dotted focus frame, 4 pixels in, inverts the background under it.
TEST_F(ColorButton, DefaultAndFocusFrames) {
  QWidget window;
  window.resize(200, 120);
  auto* framed = new TColorButton(QStringLiteral("姓名"), &window);
  dress(*framed);
  framed->move(40, 30);  // away from the pointer, which would hover it
  auto* other = new QPushButton(QStringLiteral("x"), &window);
  other->move(0, 75);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    bool isDefault, focus, frame, focusFrame;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, false},
                        Case{false, true, true, true}, Case{true, true, true, true}}) {
    framed->setDefault(c.isDefault);
    (c.focus ? static_cast<QWidget*>(framed) : other)->setFocus();
    ASSERT_EQ(framed->hasFocus(), c.focus);
    const QImage img = image(*framed);
    const QColor shadow = framed->palette().color(QPalette::Shadow);
    ASSERT_EQ(img.pixelColor(8, 8), kFuchsia);
    const QColor inverted(0, 255, 0);
    const bool edge = same(img, 0, 0, shadow) && same(img, 119, 39, shadow) &&
                      same(img, 60, 0, shadow) && same(img, 0, 20, shadow);
    EXPECT_EQ(edge, c.frame) << c.isDefault << c.focus;
    const QRect focusLine(4, 4, 112, 1);
    EXPECT_EQ(count(img, focusLine, inverted) > 40, c.focusFrame) << c.isDefault << c.focus;
    EXPECT_EQ(count(img, focusLine, inverted) + count(img, focusLine, kFuchsia), 112);
  }
}

TEST_F(ColorButton, PressedButtonSinksByOnePixel) {
  const QImage up = image();
  button.setDown(true);
  const QImage down = image();
  const QPalette& pal = button.palette();
  EXPECT_TRUE(same(down, 0, 0, pal.color(QPalette::Dark)));
  EXPECT_TRUE(same(down, 1, 1, pal.color(QPalette::Button)));
  EXPECT_TRUE(same(down, 2, 2, kFuchsia));
  EXPECT_EQ(inkBox(down, inside, kFuchsia), inkBox(up, inside, kFuchsia).translated(1, 1));
}

}  // namespace
