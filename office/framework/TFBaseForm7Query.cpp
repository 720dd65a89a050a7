// The record window's query: the key edits' texts as a key prefix, looked
// up on the browse table.
#include <QApplication>

#include "framework/TFBaseForm7.h"

namespace framework {

bool TFBaseForm7::QueryByKey() {
  if (cb4View.IsEmpty()) return false;
  // The edits store what was typed; the focus stays where the user is.
  if (ds::isEditMode(cdsMaster.State())) cdsMaster.UpdateRecord();
  QStringList values;
  for (wdg::DBEdit* e : KeyEdits) {
    const QString text = cdsMaster.FieldByName(e->Link().FieldName()).AsString();
    if (text.isEmpty()) break;
    values << text;
  }
  cb4Master.GotoCurrent(cb4View);
  cb4View.SetKey();
  for (std::size_t i = 0; i < KeyEdits.size(); ++i)
    cb4View.FieldByName(KeyEdits[i]->Link().FieldName())
        .SetAsString(i < static_cast<std::size_t>(values.size()) ? values[static_cast<int>(i)]
                                                                 : QString());
  cb4View.GotoNearest();
  if (cb4View.Eof()) return false;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const QString found =
        cb4View.FieldByName(KeyEdits[static_cast<std::size_t>(i)]->Link().FieldName()).AsString();
    if (!found.startsWith(values[i])) return false;
  }
  return true;
}

void TFBaseForm7::saveQuery() {
  if (!QueryByKey()) {
    ShowStatus(Text("找不到符合條件資料", "找不到符合条件资料"), wdg::kStatusRed);
    // The clerk corrects the key at once: it is focused and selected.
    if (!KeyEdits.empty() && KeyEdits.front()->isEnabled()) {
      KeyEdits.front()->setFocus(Qt::OtherFocusReason);
      KeyEdits.front()->selectAll();
    }
    return;
  }
  if (cdsMaster.ChangeCount() == 0 && !cdsMaster.Modified()) {
    ShowStatus(QStringLiteral("不可空白！"), wdg::kStatusRed);
    return;
  }
  cb4Master.GotoCurrent(cb4View);
  cdsMaster.CancelUpdates();
  reopenMaster();
  ShowStatus(Text("查詢ＯＫ！", "查询ＯＫ！"), wdg::kStatusBlue);
  SetMode(Browse);
}

}  // namespace framework
