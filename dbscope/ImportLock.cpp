#include "ImportLock.h"

#include <stdexcept>

#include "compat/Code4.h"
#include "compat/Data4.h"
#include "xbase/Table.h"

namespace dbscope {

ImportLock::ImportLock(ScopeTable& scope) : scope_(scope) {
  data::TCB4Table& t = scope_.Table;
  DATA4* d = t.Handle();
  // A table reached through the engine server has no local file here.
  heldBefore_ = d->table != nullptr && d->table->fileLocked();
  const int rc = d4lockAll(d);
  if (rc != 0) {
    const char* who = code4lockUserId(d->codeBase);
    code4errorCode(d->codeBase, 0);
    throw std::runtime_error((QStringLiteral("資料表正由其他使用者鎖定，本作業未執行。") +
                              QString::fromUtf8(who ? who : ""))
                                 .toStdString());
  }
  held_ = true;
  t.HoldLocks = true;
}

ImportLock::~ImportLock() {
  if (!held_) return;
  scope_.Table.HoldLocks = false;
  if (!heldBefore_) d4unlock(scope_.Table.Handle());  // the failure already raised is reported
}

void ImportLock::Release() {
  held_ = false;
  data::TCB4Table& t = scope_.Table;
  t.HoldLocks = false;
  if (!heldBefore_) t.Check(d4unlock(t.Handle()));
}

}  // namespace dbscope
