#include "launcher/tables/FilPack.h"

#include <strings.h>

#include <cstring>
#include <functional>

#include "hublib/Environment.h"
#include "hublib/FileOps.h"
#include "hublib/Host.h"
#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "hublib/TableOpen.h"
#include "hublib/TempName.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/SysMastWriters.h"
#include "launcher/tables/UpgradeCopy.h"
#include "xbase/File.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

// Written through to the disk: a rename must never put in place a file
// whose contents are still only in memory.
bool syncFile(const fs::path& path) {
  xb::File f;
  return f.open(path.string(), false) && f.sync();
}

std::string withExtension(const fs::path& dbf, const char* lowerExt) {
  // The index follows the case of the data file's extension.
  const std::string ext = dbf.extension().string();
  const bool upper = ext.size() > 1 && ext[1] >= 'A' && ext[1] <= 'Z';
  std::string e = lowerExt;
  if (upper)
    for (char& c : e) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return (dbf.parent_path() / (dbf.stem().string() + e)).string();
}

bool fieldsEqual(DATA4* a, DATA4* b) {
  if (d4numFields(a) != d4numFields(b)) return false;
  for (int i = 1; i <= d4numFields(a); ++i) {
    FIELD4* fa = d4fieldJ(a, i);
    FIELD4* fb = d4fieldJ(b, i);
    if (std::strcmp(f4name(fa), f4name(fb)) != 0 || f4type(fa) != f4type(fb) ||
        f4decimals(fa) != f4decimals(fb))
      return false;
    if (f4type(fb) != 'M' && f4memoLen(fa) != f4memoLen(fb)) return false;
  }
  return true;
}

bool same(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// The registry names its tables in lower case.
bool isFloMast(const std::string& name) {
  return strcasecmp(name.c_str(), "FLO_MAST") == 0;
}

using Say = std::function<void(const std::string&)>;

// Names, filters, key expressions, unique and descending codes, in order,
// each step shown as it is made.
bool tagsEqual(INDEX4* data, INDEX4* reference, const std::string& name, const Say& say) {
  TAG4INFO* a = i4tagInfo(data);
  TAG4INFO* b = i4tagInfo(reference);
  auto count = [](const TAG4INFO* t) {
    int n = 0;
    while (t != nullptr && t[n].name != nullptr) ++n;
    return n;
  };
  // One comparison step: "(strcmp)" before, "(strcmp ok)" or "(strcmp def )" after.
  auto step = [&](const std::string& what, bool equal) {
    say(what + "(strcmp)");
    say(what + (equal ? "(strcmp ok)" : "(strcmp def )"));
    return equal;
  };
  say("檢查TAG是否有效...." + name + "(strcmp)");
  bool equal = a != nullptr && b != nullptr && a[0].name != nullptr;
  if (!equal) say("檢查TAG是否有效...." + name + "(不符)");
  if (equal) {
    say("檢查TAG總數...." + name + "(strcmp)");
    equal = count(a) == count(b);
    if (!equal) say("檢查TAG總數...." + name + "(不符)");
  }
  for (int i = 0; equal && a[i].name && b[i].name; ++i) {
    const std::string tag = b[i].name;
    equal = step("檢查索引檔TAG名稱...." + tag, same(a[i].name, b[i].name)) &&
            step("檢查索引檔TAG filter...." + tag, same(a[i].filter, b[i].filter)) &&
            step("檢查索引檔鍵值...." + tag, same(a[i].expression, b[i].expression) &&
                                                 a[i].unique == b[i].unique &&
                                                 a[i].descending == b[i].descending);
  }
  u4free(a);
  u4free(b);
  return equal;
}

}  // namespace

int filPack::clearTemp() {
  if (skip_ == 1) return 0;
  int result = 0;
  if (auto dbf = findFile(tempDir_, name_ + ".DBF")) {
    std::error_code ec;
    if (!fs::remove(*dbf, ec))
      return fail("del " + (tempDir_ / (name_ + ".dbf")).string() + " > NULL失敗!");
  }
  for (const auto& f : findFiles(tempDir_, name_ + ".cdx")) {
    std::error_code ec;
    if (!fs::remove(tempDir_ / f, ec)) {
      errorText_ = "del " + (tempDir_ / (name_ + ".cdx")).string() + "失敗!";
      result = -1;
    }
  }
  if (auto fpt = findFile(tempDir_, name_ + ".fpt")) {
    std::error_code ec;
    if (!fs::remove(*fpt, ec))
      return fail("del " + (tempDir_ / (name_ + ".fpt")).string() + " > NULL失敗!");
  }
  // A reference that could not be made shows at the comparison.
  runRoutine(tempDir_, 0);
  return result;
}

int filPack::compareFields(const fs::path& dbf, bool& differ) {
  Code4* cb = code();
  DATA4* org = nullptr;
  DATA4* ref = nullptr;
  if (hub::d0use_excl(cb, org, dbf.string().c_str()) != 0) {
    cb->errorCode = 0;
    return fail("NET_USE失敗!");
  }
  d4aliasSet(org, "ORG");
  const auto refPath = findFile(tempDir_, name_ + ".DBF");
  if (!refPath || hub::d0use_excl(cb, ref, refPath->string().c_str()) != 0) {
    d4close(org);
    cb->errorCode = 0;
    return fail("NET_USE失敗!(TMP)");
  }
  d4aliasSet(ref, "TEMP");
  differ = !fieldsEqual(org, ref);
  d4close(org);
  d4close(ref);
  return 0;
}

int filPack::upgrade() {
  if (skip_ == 1) return 0;
  const int rc = upgradeSteps();
  // A failed step must not leave the table without its index (an earlier
  // index mode may have deleted it): the office program would start on it.
  if (rc != 0 && findFile(dataDir_, name_ + ".DBF") && !findFile(dataDir_, name_ + ".cdx")) {
    say("REBUILDING......");
    code()->errorCode = 0;
    const bool indexed = runRoutine(dataDir_, 0) == 0 && findFile(dataDir_, name_ + ".cdx");
    code()->errorCode = 0;
    errorText_ +=
        indexed ? "，索引檔已依定義重建: " + name_ + ".cdx" : "，索引檔無法重建: " + name_ + ".cdx";
  }
  return rc;
}

int filPack::upgradeSteps() {
  say("檢查資料庫欄位....");
  if (clearTemp() != 0) return -1;
  const auto dbf = findFile(dataDir_, name_ + ".DBF");
  if (!dbf) {
    if (runRoutine(dataDir_, 0) < 0) return fail("CHK_FIL失敗!");
    return 0;
  }
  // Every record is carried over by its physical position: the header's
  // count must be right first.
  if (hub::checkDbfHeader(*code(), dbf->string().c_str()) != 0) {
    code()->errorCode = 0;
    return fail("資料檔表頭修復失敗! " + dbf->string());
  }
  bool differ = false;
  if (compareFields(*dbf, differ) != 0) return -1;
  if (takeCancel()) return fail("使用者中止作業!");
  // Names still due go in with a copy of FLO_MAST, before its tags are
  // built, rather than one index change per devotee afterwards.
  const bool namesDue = fillFloNa5_ && isFloMast(name_);
  if ((differ || namesDue) && rebuildTable(*dbf, differ) != 0) return -1;
  return checkTags();
}

void filPack::removeWorkFiles(const fs::path& keep) {
  if (workName_.empty()) return;
  for (const auto& f : findFiles(dataDir_, workName_ + ".*")) {
    if (dataDir_ / f == keep) continue;
    std::error_code ec;
    fs::remove(dataDir_ / f, ec);
  }
}

bool filPack::indexLikeReference(DATA4* target) {
  Code4* cb = code();
  const auto refPath = findFile(tempDir_, name_ + ".DBF");
  DATA4* ref = nullptr;
  if (!refPath || hub::d0use_excl(cb, ref, refPath->string().c_str()) != 0) return false;
  INDEX4* refIndex = i4open(ref, nullptr);
  TAG4INFO* tags = refIndex ? i4tagInfo(refIndex) : nullptr;
  const int safety = cb->safety;
  cb->safety = 0;
  INDEX4* index = tags ? i4create(target, nullptr, tags) : nullptr;
  cb->safety = safety;
  u4free(tags);
  d4close(ref);
  return index != nullptr;
}

bool filPack::renameFile(const fs::path& from, const fs::path& to) {
  if (faults_ && faults_->renameFails(from, to)) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

bool filPack::confirmLosses(const std::vector<std::string>& losses) {
  if (losses.empty()) return true;
  constexpr std::size_t kShown = 20;
  std::string text = "資料欄位轉換後將有資料不完整:\n";
  for (std::size_t i = 0; i < losses.size() && i < kShown; ++i) text += losses[i] + "\n";
  if (losses.size() > kShown) text += "...共 " + std::to_string(losses.size()) + " 項\n";
  text += "是否仍要更版？";
  return hub::yn_msg(hub::localText(text)) == 1;
}

int filPack::rebuildTable(const fs::path& dbf, bool fieldsDiffer) {
  Code4* cb = code();
  const std::string prefix = "#" + name_.substr(0, 3);
  const auto work = hub::mk_temp_in(dataDir_, prefix, 4);
  if (!work) return fail("暫時檔失敗!" + prefix);
  workName_ = *work;
  if (fieldsDiffer) {
    say("資料欄位不符......" + name_);
    hub::host().bell();
    flashWin(5);
  }

  const auto refPath = findFile(tempDir_, name_ + ".DBF");
  const fs::path workDbf = dataDir_ / (workName_ + ".dbf");
  const std::string source = refPath ? refPath->string() : (tempDir_ / (name_ + ".dbf")).string();
  say("COPY " + source + " " + workDbf.string() + " > NULL");
  if (!refPath || hub::copy2(source.c_str(), workDbf.string().c_str()) != 0 ||
      !fs::exists(workDbf)) {
    removeWorkFiles();
    return fail(source + " 失敗!");
  }
  // A structure with memo fields: the work copy gets its own empty memo file.
  if (const auto refFpt = findFile(tempDir_, name_ + ".fpt")) {
    const fs::path workFpt = dataDir_ / (workName_ + ".fpt");
    say("COPY " + refFpt->string() + " " + workFpt.string() + " > NULL");
    if (hub::copy2(refFpt->string().c_str(), workFpt.string().c_str()) != 0) {
      removeWorkFiles();
      return fail(refFpt->string() + " 失敗!");
    }
  }
  const std::string untouched = "，原資料檔未變更: " + dbf.string();

  // The table stays deny-write from here until it has been replaced; we
  // only read it.
  DATA4* org = nullptr;
  const int readOnly = cb->readOnly;
  cb->readOnly = 1;
  const int opened = hub::d0use_excl(cb, org, dbf.string().c_str());
  cb->readOnly = readOnly;
  if (opened != 0) {
    cb->errorCode = 0;
    removeWorkFiles();
    return fail("NET_USE 失敗!" + name_);
  }
  d4aliasSet(org, "TEMP");
  DATA4* target = nullptr;
  if (hub::d0use_excl(cb, target, workDbf.string().c_str()) != 0) {
    cb->errorCode = 0;
    d4close(org);
    removeWorkFiles();
    return fail("NET_USE 失敗!" + workName_);
  }
  d4aliasSet(target, "TARGET");
  say("更正資料欄位.....");
  // The names' code-page copy goes in with the records, before the tags are
  // built, instead of one change per devotee afterwards.
  const bool fillNa5 = fillFloNa5_ && isFloMast(name_);
  FIELD4* wide = fillNa5 ? d4field(target, "FLO_NA") : nullptr;
  FIELD4* ansi = fillNa5 ? d4field(target, "FLO_NA5") : nullptr;
  cb->errorCode = 0;
  RecordFill fill;
  if (wide && ansi)
    fill = [wide, ansi] { return f4assign(ansi, FloNa5Of(f4strUnicode(wide)).c_str()) >= 0; };
  const CopyOutcome copied = copyRecords(org, target, hub::codePage(), fill);
  auto abandon = [&](std::string text) {
    d4close(target);
    d4close(org);
    cb->errorCode = 0;
    removeWorkFiles();
    return fail(std::move(text));
  };
  if (!copied.ok())
    return abandon("更正資料欄位失敗! " + name_ + " " + copied.error + " (" +
                   std::to_string(copied.copied) + "/" + std::to_string(copied.sourceCount) + ")" +
                   untouched);
  if (takeCancel()) return abandon("使用者中止作業!" + untouched);
  if (!confirmLosses(copied.losses)) return abandon("使用者取消更版!" + untouched);

  const int replaced = replaceTable(target, org, dbf);
  if (replaced == 0 && fill) floNa5Filled_ = true;
  return replaced;
}

int filPack::replaceTable(DATA4* target, DATA4* org, const fs::path& dbf) {
  Code4* cb = code();
  const std::string untouched = "，原資料檔未變更: " + dbf.string();
  const fs::path workDbf = dataDir_ / (workName_ + ".dbf");
  const fs::path workCdx = withExtension(workDbf, ".cdx");
  const fs::path cdx = withExtension(dbf, ".cdx");

  const fs::path workFpt = withExtension(workDbf, ".fpt");
  const fs::path fpt = withExtension(dbf, ".fpt");
  const bool memo = fs::exists(workFpt);

  // The new index is built on the work copy with the reference's tags, so
  // that the data file and its index go into place complete; the work copy
  // stays open deny-write (the lock follows the file through the rename)
  // until all of its files are in place.
  const bool indexed = indexLikeReference(target);
  const bool flushed = indexed && d4flush(target) == 0 && syncFile(workDbf) && syncFile(workCdx) &&
                       (!memo || syncFile(workFpt));
  if (!flushed) {
    d4close(target);
    d4close(org);
    cb->errorCode = 0;
    removeWorkFiles();
    return fail("索引檔產生失敗! " + workCdx.string() + untouched);
  }
  if (faults_) faults_->reached(UpgradeFaults::Stage::Copied, name_);

  // The old index goes first: a stop after this leaves the old table whole
  // without an index, which the next run makes again.
  say("del " + cdx.string());
  for (const auto& f : findFiles(dataDir_, name_ + ".cdx")) {
    std::error_code ec;
    if (!fs::remove(dataDir_ / f, ec)) {
      d4close(target);
      d4close(org);
      removeWorkFiles();
      return fail("del " + cdx.string() + " 失敗!" + untouched);
    }
  }
  say("copy " + workDbf.string() + " " + dbf.string() + " > NULL");
  if (!renameFile(workDbf, dbf)) {
    d4close(target);
    d4close(org);
    removeWorkFiles();
    const bool indexed = runRoutine(dataDir_, 0) == 0;
    return fail(workDbf.string() + " 失敗!" + untouched + (indexed ? "" : "(索引檔未重建)"));
  }
  // The memo file follows its data file at once: the new records point into
  // it, not into the old one.
  const bool memoMoved = !memo || renameFile(workFpt, fpt);
  syncFile(dataDir_);
  if (faults_) faults_->reached(UpgradeFaults::Stage::Replaced, name_);
  const bool indexMoved = renameFile(workCdx, cdx);
  d4close(target);
  d4close(org);
  cb->errorCode = 0;
  removeWorkFiles(memoMoved ? fs::path() : workFpt);
  syncFile(dataDir_);
  const std::string replaced = "，新資料檔已完成: " + dbf.string();
  if (!memoMoved)
    return fail("備註檔移入失敗! 請將 " + workFpt.string() + " 更名為 " + fpt.string() + replaced);
  if (!indexMoved) {
    // The new table is complete; it only lacks its index.
    if (runRoutine(dataDir_, 0) != 0) return fail("CHK_FIL 失敗!" + name_ + replaced);
  }
  return 0;
}

int filPack::checkTags() {
  Code4* cb = code();
  say("檢查索引檔鍵值....");
  say("檢查索引檔鍵值...." + name_);
  bool differ = !findFile(dataDir_, name_ + ".cdx").has_value();
  if (!differ) {
    if (runRoutine(dataDir_, 1) != 0 || data() == nullptr) return fail("NET_USE失敗!");
    DATA4* org = data();
    d4aliasSet(org, "ORG");
    say("檢查索引檔鍵值...." + name_ + "(use org)");
    DATA4* ref = nullptr;
    const auto refPath = findFile(tempDir_, name_ + ".DBF");
    if (!refPath || hub::d0use_excl(cb, ref, refPath->string().c_str()) != 0) {
      d4close(org);
      data() = nullptr;
      cb->errorCode = 0;
      return fail("NET_USE失敗!(TMP)");
    }
    d4aliasSet(ref, "TEMP");
    INDEX4* refIndex = i4open(ref, nullptr);
    say("檢查索引檔鍵值...." + name_ + "(use tmp)");
    INDEX4* orgIndex = d4index(org, nullptr);
    differ = refIndex == nullptr || orgIndex == nullptr ||
             !tagsEqual(orgIndex, refIndex, name_, [this](const std::string& t) { say(t); });
    d4close(org);
    d4close(ref);
    data() = nullptr;
    tag() = nullptr;
    cb->errorCode = 0;
  }
  if (differ) {
    say("檢查索引檔鍵值...." + name_ + "(不符)");
    hub::host().bell();
    flashWin(5);
    for (const auto& f : findFiles(dataDir_, name_ + ".cdx")) {
      std::error_code ec;
      fs::remove(dataDir_ / f, ec);
    }
    if (runRoutine(dataDir_, 0) < 0) return fail("CHK_FIL 失敗!" + name_);
  }
  return 0;
}

}  // namespace launcher
