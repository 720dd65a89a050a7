#include "widgets/StatusLine.h"

namespace wdg {

void StatusLine::Show(const QString& text, const QColor& color) {
  if (Count() > kMaxLines) Clear();
  if (color != kStatusNavy && beep) beep();
  if (!lines_.empty() && lines_.back().text.isEmpty()) {
    lines_.back() = {text, color};
    const QModelIndex last = index(Count() - 1);
    emit dataChanged(last, last);
  } else {
    beginInsertRows({}, Count(), Count());
    lines_.push_back({text, color});
    endInsertRows();
  }
  emit Shown();
}

void StatusLine::Clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

int StatusLine::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant StatusLine::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const StatusLineEntry& line = Line(index.row());
  if (role == Qt::DisplayRole) return line.text;
  if (role == Qt::ForegroundRole) return line.color;
  return {};
}

}  // namespace wdg
