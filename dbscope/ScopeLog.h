#pragma once
// The tool's log list: one line per message, each with its own colour.
// Every operation of the tool reports through it. It holds at most 500
// lines before it starts again, and an empty text leaves one empty last
// line that the next message fills.
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace dbscope {

struct LogLine {
  QString text;
  QColor color;
};

class ScopeLog {
 public:
  static const QColor Navy;  // plain information
  static const QColor Blue;  // completions and search results
  static const QColor Red;   // errors

  void Add(const QString& text, const QColor& color);
  const std::vector<LogLine>& Lines() const { return lines_; }
  // The last non-empty line's text ("" when none), for callers that report it.
  QString LastText() const;

  // Sounds for every colour but navy; the window gives the system beep.
  std::function<void()> Beep;
  // Called after every change, so a view can follow.
  std::function<void()> Changed;

 private:
  std::vector<LogLine> lines_;
};

}  // namespace dbscope
