// The status line's rules: replacing an empty last line, beeping unless
// navy, and starting afresh after 501 lines.
#include <gtest/gtest.h>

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

TEST_F(StatusLineTest, TheViewShowsTheLastLineWithNoneSelected) {
  wdg::StatusLineView view;
  view.SetStatusLine(&lines);
  view.resize(300, 26);
  view.show();
  for (int i = 1; i <= 5; ++i) lines.Show(QString::number(i), kStatusRed);
  view.setCurrentIndex(lines.index(0));
  lines.Show(QStringLiteral("6"), kStatusBlue);
  EXPECT_FALSE(view.currentIndex().isValid());
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(lines.index(5))));
  EXPECT_FALSE(view.viewport()->rect().contains(view.visualRect(lines.index(0))));
  EXPECT_EQ(lines.data(lines.index(5), Qt::ForegroundRole).value<QColor>(), kStatusBlue);
}

TEST_F(StatusLineTest, AResultStaysInSightAboveTheQuietLineAfterIt) {
  wdg::StatusLineView view;
  view.SetStatusLine(&lines);
  view.resize(300, view.height());
  view.show();
  lines.Show(QStringLiteral("早先"), kStatusRed);
  lines.Show(QString(200, u'長'), kStatusBlue);  // wider than the line
  lines.Show(QString(), kStatusNavy);            // the mode changed after it
  for (int row : {1, 2})
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(lines.index(row)))) << row;
}

}  // namespace
