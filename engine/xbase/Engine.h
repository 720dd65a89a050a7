#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/FileLock.h"

namespace xb {

class Table;

// Settings of one engine instance, with the old engine's defaults.
struct EngineSettings {
  int compatibility = 30;
  int accessMode = 0;    // 0 shared, 1 others may only read, 2 exclusive
  bool autoOpen = true;  // open the production index with its table
  bool safety = true;    // refuse to overwrite a file on create
  bool readOnly = false;
  int lockAttempts = -1;  // -1 until granted, n tries
  int lockDelay = 100;    // hundredths of a second between tries
  int log = 1;            // transaction log switch (kept, not used)
  bool errOff = false;    // when on, errors are not shown (still recorded)
  bool errOpen = true;    // a failed open is an error (else quiet r4noOpen)
  bool errCreate = true;
  bool errFieldName = true;
  bool errExpr = true;
  bool errTagName = true;
  bool errGo = true;
  bool errSkip = true;
  bool errDefaultUnique = false;
  std::string indexExtension = "cdx";
  int memoBlockSize = 64;
  // Changes of a table go through its rollback journal, so that a program
  // killed half way leaves no half-made change behind.
  bool journal = true;
  // Syncs the journal and the files at the journal's commit points, which
  // also covers a power loss (several fdatasync calls per change).
  bool durable = false;
  CodePageId codePage = CodePageId::Cp950;

  LockPolicy lockPolicy() const { return LockPolicy{lockAttempts, lockDelay}; }
};

// One engine instance: its settings, its open tables in opening order, and
// the pending error code. An error sets the pending code, is appended to the
// error file when one is named, and is passed to the error handler.
class Engine {
 public:
  Engine();
  ~Engine();  // closes every table it opened
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  EngineSettings settings;

  int errorCode() const { return errorCode_; }
  void setErrorCode(int code) { errorCode_ = code; }

  // Reports an error: returns code. Quiet switches are the caller's business
  // (e.g. open errors off means the caller never calls this).
  int error(int code, std::string_view text, std::string_view detail = {});
  // Text of an error code.
  static std::string errorText(int code);

  // Appends to this file (created when missing); empty = no file.
  void setErrorFile(std::string path) { errorFile_ = std::move(path); }
  const std::string& errorFile() const { return errorFile_; }
  // Called on every error after it is recorded (the dataset layer raises).
  std::function<void(int code, const std::string& text)> onError;
  // Time source of the error file and of the tables' last-update dates; the
  // system clock when empty (tests set it).
  std::function<std::time_t()> clock;
  std::time_t now() const;

  const std::vector<Table*>& tables() const { return tables_; }
  Table* tableByAlias(std::string_view alias) const;  // case-insensitive
  void closeAll();
  void unlockAll();

  // Used by Table only.
  void registerTable(Table* t);
  void unregisterTable(Table* t);

 private:
  int errorCode_ = 0;
  std::string errorFile_;
  std::vector<Table*> tables_;
};

}  // namespace xb
