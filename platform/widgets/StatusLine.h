#pragma once
// The status line of a record window: lines of text, each in its colour.
// Errors are red and results blue, both with a beep; navy is the quiet
// colour of the empty line that separates the messages of two modes and
// that the next message takes over. More than 500 lines start it afresh.
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace wdg {

inline const QColor kStatusRed{255, 0, 0};
inline const QColor kStatusBlue{0, 0, 255};
inline const QColor kStatusNavy{0, 0, 128};

struct StatusLineEntry {
  QString text;
  QColor color;
};

class StatusLine : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxLines = 500;

  explicit StatusLine(QObject* parent = nullptr) : QObject(parent) {}

  std::function<void()> beep;  // injected; nothing when empty

  void Show(const QString& text, const QColor& color);
  void Clear();
  int Count() const { return static_cast<int>(lines_.size()); }
  const StatusLineEntry& Line(int i) const { return lines_[static_cast<std::size_t>(i)]; }

 signals:
  void Changed();  // a line shown, or all cleared

 private:
  std::vector<StatusLineEntry> lines_;
};

}  // namespace wdg
