// The status line's rules: replacing an empty last line, beeping unless
// navy, and starting afresh after 501 lines; its view drawing the lines in
// sight and scrolling back through the earlier ones.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>
#include <set>

#include "WidgetTestSupport.h"
#include "widgets/StatusLine.h"
#include "widgets/StatusLineView.h"

namespace {

using wdg::kStatusBlue;
using wdg::kStatusNavy;
using wdg::kStatusRed;

class StatusLineTest : public testing::Test {
 protected:
  StatusLineTest() {
    lines.beep = [this] { ++beeps; };
  }
  std::vector<std::pair<QString, QColor>> shown() const {
    std::vector<std::pair<QString, QColor>> out;
    for (int i = 0; i < lines.Count(); ++i)
      out.emplace_back(lines.Line(i).text, lines.Line(i).color);
    return out;
  }

  QApplication& app = wdgtest::offscreenApp();
  wdg::StatusLine lines;
  int beeps = 0;
};

TEST_F(StatusLineTest, AnEmptyLastLineIsTakenOverAndOnlyNavyIsQuiet) {
  const QString a = QStringLiteral("錯一"), b = QStringLiteral("錯二"), ok = QStringLiteral("ＯＫ");
  lines.Show(QString(), kStatusNavy);  // an empty list takes even an empty line
  lines.Show(a, kStatusRed);           // ... and the next message takes it over
  lines.Show(b, kStatusRed);
  lines.Show(QString(), kStatusNavy);
  lines.Show(ok, kStatusBlue);
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, QColor>>{
                         {a, kStatusRed}, {b, kStatusRed}, {ok, kStatusBlue}}));
  EXPECT_EQ(beeps, 3);
}

TEST_F(StatusLineTest, TheListHolds501LinesAndThe502ndStartsItAfresh) {
  for (int i = 1; i <= 501; ++i) lines.Show(QString::number(i), kStatusRed);
  EXPECT_EQ(lines.Count(), 501);
  lines.Show(QStringLiteral("502"), kStatusBlue);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Line(0).text, QStringLiteral("502"));
}

// The view: what it draws, line by line, and where it stands.
class StatusLineViewTest : public StatusLineTest {
 protected:
  StatusLineViewTest() {
    view.SetStatusLine(&lines);
    view.resize(300, view.height());
    view.show();
  }
  int top() const { return view.verticalScrollBar()->value(); }
  void wheel(int notches) {
    QWidget* port = view.viewport();
    QWheelEvent e(QPointF(5, 5), port->mapToGlobal(QPointF(5, 5)), {}, {0, 120 * notches},
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &e);
  }
  // The colours drawn on each line in sight: red or blue by the tint of
  // the text's smoothed pixels on the white background.
  std::vector<std::set<QRgb>> drawnColours() {
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::set<QRgb>> out(static_cast<std::size_t>(shot.height() / kLine));
    for (int y = 0; y < static_cast<int>(out.size()) * kLine; ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        if (qRed(p) > qBlue(p) + 60)
          out[static_cast<std::size_t>(y / kLine)].insert(kStatusRed.rgb());
        if (qBlue(p) > qRed(p) + 60)
          out[static_cast<std::size_t>(y / kLine)].insert(kStatusBlue.rgb());
      }
    return out;
  }
  static constexpr int kLine = wdg::StatusLineView::kLineHeight;
  wdg::StatusLineView view;
};

TEST_F(StatusLineViewTest, TwoWholeLinesAreInSightEachDrawnInItsOwnColour) {
  EXPECT_EQ(view.viewport()->height(), 2 * kLine);
  lines.Show(QStringLiteral("錯"), kStatusRed);
  lines.Show(QStringLiteral("好"), kStatusBlue);
  const std::vector<std::set<QRgb>> drawn = drawnColours();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(drawn[0].count(kStatusRed.rgb()));
  EXPECT_FALSE(drawn[0].count(kStatusBlue.rgb()));
  EXPECT_TRUE(drawn[1].count(kStatusBlue.rgb()));
  EXPECT_FALSE(drawn[1].count(kStatusRed.rgb()));
  lines.Clear();
  for (const std::set<QRgb>& line : drawnColours()) EXPECT_TRUE(line.empty());
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}

TEST_F(StatusLineViewTest, EarlierLinesScrollBackAndANewMessageOrAClickShowsTheLast) {
  for (int i = 1; i <= 6; ++i) lines.Show(QString::number(i), i == 6 ? kStatusBlue : kStatusRed);
  EXPECT_EQ(top(), 4);  // lines 5 and 6
  EXPECT_TRUE(drawnColours()[1].count(kStatusBlue.rgb()));
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  wheel(1);
  EXPECT_EQ(top(), 2);  // a wheel notch goes back a page
  wheel(5);
  EXPECT_EQ(top(), 0);
  EXPECT_FALSE(drawnColours()[1].count(kStatusBlue.rgb()));  // line 2, not the blue 6
  lines.Show(QStringLiteral("7"), kStatusRed);
  EXPECT_EQ(top(), 5);
  wheel(1);
  QTest::mouseClick(view.viewport(), Qt::LeftButton);
  EXPECT_EQ(top(), 5);
}

TEST_F(StatusLineViewTest, AResultStaysInSightAboveTheQuietLineAfterIt) {
  lines.Show(QStringLiteral("早先"), kStatusRed);
  lines.Show(QString(200, u'長'), kStatusBlue);  // wider than the line
  lines.Show(QString(), kStatusNavy);            // the mode changed after it
  EXPECT_EQ(top(), 1);
  EXPECT_TRUE(drawnColours()[0].count(kStatusBlue.rgb()));
}

TEST_F(StatusLineViewTest, AStartedAfreshListShowsItsOneLineAtTheTop) {
  for (int i = 1; i <= 502; ++i) lines.Show(QString::number(i), kStatusRed);
  EXPECT_EQ(top(), 0);
  QApplication::processEvents();
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}

}  // namespace
