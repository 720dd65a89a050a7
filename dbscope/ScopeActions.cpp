/*
 * Holds the tool's commands and menus as constant tables. ScopeActionSpecs defines each command
 * once, with its caption, shortcut and the rule for when it applies; the three menu functions
 * arrange those commands by name. The names are the only tie between the tables, so a command must
 * be spelled the same in each. Each table is built on the first call and lives until the program
 * ends, so callers may keep the returned reference.
 */
#include "ScopeActions.h"

namespace dbscope {

namespace {
using R = ActionRule;
// Shared by the rows without a shortcut. It is set up with this file's other globals, so
// ScopeActionSpecs must not be called from another global's initializer, where it might not exist
// yet.
const QKeySequence none;
}  // namespace

const std::vector<ActionSpec>& ScopeActionSpecs() {
  // The values in a row go by position, so a row that needs the last flag but has no text before
  // it passes "". Names must be unique, but captions need not be: A_DELDUP and A_DEL_DUP_RANG read
  // the same, yet one follows Writable and the other Marks. A shortcut may appear in one row only,
  // because Qt treats a key sequence shared by two enabled actions as ambiguous and triggers
  // neither.
  static const std::vector<ActionSpec> specs = {
      {"A_CLOSE", "關檔", none, R::Open},
      {"A_REOPEN", "重開", QKeySequence(QStringLiteral("Ctrl+O")), R::Open},
      {"A_OPEN_NEW", "開新窗", QKeySequence(QStringLiteral("Ctrl+N")), R::Always},
      {"A_CLOSEALL", "關閉全部DBSCOPE", none, R::Always},
      {"FileExit1", "E&xit", none, R::Always, "Exit|Quits the application"},
      {"A_UPDWIN", "更新視窗", none, R::Always},
      {"A_RUNEXT", "執行外部程式", none, R::Marks},
      {"A_CHO_FID2", "選擇欄位", none, R::Open},
      {"A_CHO_FID1", "選擇欄位", none, R::Open},
      {"A_GOTO", "移動記錄", none, R::Open, "移動現行記錄至特定RECORD NUMBER"},
      {"A_NSORT", "自然排序", none, R::Open},
      {"A_SORTFID2", "欄位排序", none, R::Open},
      {"A_SORTFID2_RESET", "欄位排序--還原", none, R::Open},
      {"A_MOV_LEFT1", "移至最左", none, R::Open},
      {"A_LOCATE1", "尋找欄位", QKeySequence(QStringLiteral("Ctrl+F")), R::Open},
      {"A_LOCATE2", "尋找字串", none, R::Open},
      {"A_LOCATE3", "剪貼速查", QKeySequence(Qt::Key_F3), R::Open},
      {"A_FSEARCH", "欄位檢索", none, R::Open},
      {"A_SETRANG", "範圍檢視", none, R::IndexChosen},
      {"A_CANCEL_RANGE", "取消範圍", none, R::IndexChosen},
      {"A_RECNOTXT_BEG", "BEGIN,起點設定", none, R::Always, "", true},
      {"A_RECNOTXT_END", "END,終點設定", none, R::Always, "", true},
      {"A_RANGE_FIRST", "範圍首筆", none, R::BeginMark},
      {"A_RANGE_LAST", "範圍尾筆", none, R::EndMark},
      {"A_RANGE_CNT", "範圍筆數", none, R::Marks},
      {"A_SPACEFID", "欄位清值", none, R::Writable},
      {"A_FILL_FIELD", "欄位填值", none, R::Writable, "以現行欄位之值取代所有記錄"},
      {"A_FIL_MOD", "填入【異動時間】", none, R::StampField, "目前欄位填入【異動時間】"},
      {"A_UPD_MOD", "更新異動日期", none, R::ModTimeField},
      {"A_DELBEF", "刪除之前", none, R::Writable},
      {"A_DELAFTER", "刪除之後", none, R::Writable},
      {"A_DELDUP", "刪除重覆", none, R::Writable},
      {"A_DELSPACE", "清字間空白", none, R::Open},
      {"A_DEL_ISNULL", "刪除指定欄位為空白者", none, R::Open},
      {"A_SPCZRP", "清除文字0", none, R::Open},
      {"A_DELRANG", "範圍刪除", none, R::Marks},
      {"A_FIL_RANG", "範圍填值", none, R::Marks},
      {"A_REC_RANG", "範圍還原", none, R::Marks},
      {"A_CLEAR_RANG", "範圍清值", none, R::Marks},
      {"A_DEL_DUP_RANG", "刪除重覆", none, R::Marks},
      {"A_REINDEX", "重建索引", none, R::Reindexable},
      {"A_ZAP", "清空資料(ZAP)", none, R::Writable},
      {"A_ZAPSEC", "ZAP區間資料", none, R::Writable},
      {"A_PACK", "去渣(PACK)", none, R::Writable},
      {"A_CREIDX", "新建IDX檔", none, R::Open},
      {"A_ADD_INDEX", "加入索引", none, R::Writable},
      {"A_CHG_INDEX", "更換索引", none, R::Writable},
      {"A_CLOSE_INDEX", "索引全關", none, R::Writable},
      {"A_LOCKFIL", "鎖定檔案", none, R::Open, "", true},
      {"A_UNDELETE", "還原刪除", QKeySequence(QStringLiteral("Ctrl+U")), R::Writable},
      {"A_DELETE", "刪除本筆", QKeySequence(QStringLiteral("Ctrl+D")), R::Writable},
      {"A_TEXTOUT", "TEXT匯出", none, R::Marks, "產生同檔名的文字檔"},
      {"A_TEXTIN", "TEXT匯入", none, R::Writable},
      {"A_TEXTIN2", "TEXT匯入(參考索引)", none, R::Writable},
      {"A_RECNOTXT", "RECNO匯出", none, R::Marks},
      {"A_SETSOURCE", "來源設定", none, R::Record, "複製來源設定"},
      {"A_PASTTRG", "複蓋本筆", none, R::CopySource},
      {"A_COPY", "複製本筆", none, R::Record},
      {"A_PASTE", "貼至本筆", none, R::WritableRecord},
      {"A_DBFIN", "DBF匯入", none, R::Writable},
      {"A_DBFIN2", "DBF匯入(參考索引)", none, R::Writable},
      {"A_RETSTRU", "欄位結構", none, R::Open},
      {"A_INI_OUT", "描述INI匯出", none, R::Open},
      {"A_INI_INP", "描述INI匯入", none, R::Open},
      {"A_CTITLE", "中文欄名", none, R::Open, "", true},
      {"A_TOCLIP", "匯至剪貼板", none, R::Marks},
      {"A_COPYCHO", "複製欄位選取", none, R::FieldChoice},
      {"A_PASTCHO", "貼上欄位選取", none, R::Always},
  };
  return specs;
}

// The main menu, from left to right, with "-" between groups of entries. The names are plain
// strings, so the compiler does not notice a misspelt or removed one; renaming a command means
// changing it in ScopeActionSpecs and in every menu that lists it. A_UPDWIN is defined there but
// stands in none of the three menus.
const std::vector<MenuSpec>& ScopeMainMenu() {
  static const std::vector<MenuSpec> menus = {
      {"檔案", {"A_CLOSE", "A_REOPEN", "A_OPEN_NEW", "A_CLOSEALL", "-", "FileExit1"}},
      {"查詢", {"A_LOCATE1", "A_LOCATE2", "A_FSEARCH", "A_LOCATE3"}},
      {"檢視",
       {"A_CHO_FID2", "A_GOTO", "A_NSORT", "A_SORTFID2", "A_SORTFID2_RESET", "A_SETRANG",
        "A_CANCEL_RANGE", "A_CTITLE"}},
      {"異動",
       {"A_UNDELETE", "A_SPACEFID", "A_FILL_FIELD", "A_FIL_MOD", "A_UPD_MOD", "A_DELSPACE",
        "A_SPCZRP"}},
      {"刪除",
       {"A_ZAP", "A_DELETE", "A_DELBEF", "A_DELAFTER", "A_DELDUP", "A_DEL_ISNULL", "A_ZAPSEC"}},
      {"範圍",
       {"A_DELRANG", "A_FIL_RANG", "A_REC_RANG", "A_CLEAR_RANG", "A_RANGE_FIRST", "A_RANGE_LAST",
        "A_DEL_DUP_RANG", "A_RANGE_CNT"}},
      {"鎖定", {"A_LOCKFIL"}},
      {"工具",
       {"A_RETSTRU", "A_INI_OUT", "A_INI_INP", "-", "A_RECNOTXT", "A_TEXTOUT", "A_TOCLIP", "-",
        "A_TEXTIN", "A_TEXTIN2", "A_DBFIN", "A_DBFIN2"}},
      {"維護", {"A_PACK", "A_REINDEX", "A_CREIDX", "A_ADD_INDEX", "A_CHG_INDEX", "A_CLOSE_INDEX"}},
  };
  return menus;
}

// Some of these entries, such as A_CHO_FID2 and A_SORTFID2, are in the main menu too. Both places
// refer to the same row of ScopeActionSpecs, so a changed caption or rule applies to both.
const std::vector<const char*>& ScopeGridMenu() {
  static const std::vector<const char*> items = {
      "A_CHO_FID2",     "A_SETSOURCE",    "A_PASTTRG", "A_SORTFID2", "A_COPY",      "A_PASTE",
      "A_RECNOTXT_BEG", "A_RECNOTXT_END", "A_COPYCHO", "A_PASTCHO",  "A_MOV_LEFT1", "A_RUNEXT"};
  return items;
}

// Offers A_CHO_FID1 where the other grid menu has A_CHO_FID2. Their captions and rules are equal,
// so only the name tells which of the two was chosen; the other four entries are shared with
// ScopeGridMenu.
const std::vector<const char*>& ScopeKeyGridMenu() {
  static const std::vector<const char*> items = {"A_CHO_FID1", "A_SETSOURCE", "A_PASTTRG",
                                                 "A_COPYCHO", "A_PASTCHO"};
  return items;
}

}  // namespace dbscope
