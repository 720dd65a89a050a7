#include "launcher/tables/SysMastWriters.h"

#include <cstring>
#include <utility>

#include "compat/Codes4.h"
#include "compat/Data4.h"
#include "hublib/Environment.h"
#include "hublib/Globals.h"
#include "hublib/LocalText.h"
#include "launcher/tables/FileFinder.h"
#include "xbase/CodePage.h"

namespace launcher {

namespace {

// An engine object in the engine's own defaults (the production index
// opens with the table); open failures are ours to report.
struct DefaultEngine : Code4 {
  DefaultEngine() {
    compatibility = 30;
    errOpen = 0;
  }
  ~DefaultEngine() { initUndo(); }
};

// Opens a table of the data directory with its tag selected; null with the
// reason in error.
DATA4* openWithTag(Code4& cb, const std::filesystem::path& dir, const char* name,
                   std::string& error) {
  const auto path = findFile(dir, std::string(name) + ".DBF");
  DATA4* d = path ? d4open(&cb, path->string().c_str()) : nullptr;
  TAG4* t = d ? d4tag(d, name) : nullptr;
  if (t == nullptr) {
    error = std::string(name) + " 開檔失敗!";
    if (d) d4close(d);
    cb.errorCode = 0;
    return nullptr;
  }
  d4tagSelect(d, t);
  return d;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Closes the table; 0 when it and every step before (rc) succeeded, else -1
// with the failure as the error.
int finish(DATA4* d, int rc, std::string& error, const char* failure) {
  if (d4close(d) != 0 && rc == 0) rc = -1;
  if (rc == 0) return 0;
  error = failure;
  return -1;
}

bool isBlank(FIELD4* f) {
  return rtrim(f4str(f)).empty();
}

}  // namespace

int UpdateSysMast(const std::filesystem::path& dataDir, std::string& error) {
  DefaultEngine cb;
  DATA4* sys = openWithTag(cb, dataDir, "SYS_MAST", error);
  if (sys == nullptr) return -1;
  const std::string header = hub::localText("97年度光明燈報名單");
  const std::string footer = rtrim(hub::cus_str) + hub::localText("，詳背面說明。");
  FIELD4* seq = d4field(sys, "SEQ_NO");
  FIELD4* els = d4field(sys, "ELS_VER");
  FIELD4* pri = d4field(sys, "PRI_VER");
  FIELD4* cus = d4field(sys, "CUS_STR");
  FIELD4* hdr = d4field(sys, "PAGE_HDR");
  FIELD4* ftr = d4field(sys, "PAGE_FTR");
  int rc = seq && els && pri && cus && hdr && ftr ? 0 : -1;
  const bool found = rc == 0 && d4seek(sys, "001") == 0;
  if (rc == 0) rc = found ? d4lock(sys, d4recNo(sys)) : d4appendStart(sys, 0);
  if (rc == 0 && !found) {
    d4blank(sys);
    rc = f4assign(seq, "001");
  }
  const std::pair<FIELD4*, const char*> values[] = {
      {els, hub::version_no}, {pri, hub::private_no}, {cus, hub::cus_str}};
  for (const auto& [field, value] : values)
    if (rc == 0) rc = f4assign(field, value);
  if (rc == 0 && isBlank(hdr)) rc = f4assign(hdr, header.c_str());
  if (rc == 0 && isBlank(ftr)) rc = f4assign(ftr, footer.c_str());
  if (rc == 0) rc = found ? d4write(sys, -1) : d4append(sys);
  d4unlock(sys);
  return finish(sys, rc, error, "SYS_MAST 寫入版本失敗!");
}

int ClearSysMastVersion(const std::filesystem::path& dataDir, std::string& error) {
  DefaultEngine cb;
  DATA4* sys = openWithTag(cb, dataDir, "SYS_MAST", error);
  if (sys == nullptr) return -1;
  FIELD4* els = d4field(sys, "ELS_VER");
  int rc = els ? 0 : -1;
  if (rc == 0 && d4seek(sys, "001") == 0) {
    rc = d4lock(sys, d4recNo(sys));
    if (rc == 0) rc = f4assign(els, "");
    if (rc == 0) rc = d4write(sys, -1);
    d4unlock(sys);
  }
  return finish(sys, rc, error, "SYS_MAST 清除版本失敗!");
}

int FloNa5Due(const std::filesystem::path& dataDir, std::string& error) {
  DefaultEngine cb;
  const auto path = findFile(dataDir, "SYS_MAST.DBF");
  DATA4* sys = path ? d4open(&cb, path->string().c_str()) : nullptr;
  if (sys == nullptr) {
    error = "SYS_MAST 開檔失敗!";
    cb.errorCode = 0;
    return -1;
  }
  // Old data may come without its index (the upgrade builds it): the
  // version is then looked for record by record, so the names can still go
  // in with the copy of FLO_MAST.
  TAG4* tag = d4tag(sys, "SYS_MAST");
  FIELD4* seq = d4field(sys, "SEQ_NO");
  cb.errorCode = 0;
  bool found = false;
  if (tag) {
    d4tagSelect(sys, tag);
    found = d4seek(sys, "001") == 0;
  } else if (seq) {
    for (int rc = d4top(sys); rc == 0 && !d4eof(sys); rc = d4skip(sys, 1))
      if (rtrim(f4str(seq)) == "001") {
        found = true;
        break;
      }
  }
  char version[6] = "     ";
  FIELD4* els = d4field(sys, "ELS_VER");
  if (found && els) std::strncpy(version, f4str(els), 5);
  d4close(sys);
  cb.errorCode = 0;
  return std::memcmp(version, "2.000", 5) < 0 ? 1 : 0;
}

std::string FloNa5Of(std::u16string wide) {
  while (!wide.empty() && (wide.back() == u' ' || wide.back() == 0)) wide.pop_back();
  return xb::codepage::fromUtf16(wide.substr(0, 8), hub::codePage());
}

int FillFloNa5(const std::filesystem::path& dataDir, std::string& error) {
  const int due = FloNa5Due(dataDir, error);
  if (due <= 0) return due;

  DefaultEngine cb;
  DATA4* flo = openWithTag(cb, dataDir, "FLO_MAST", error);
  if (flo == nullptr) return -1;
  FIELD4* wide = d4field(flo, "FLO_NA");
  FIELD4* ansi = d4field(flo, "FLO_NA5");
  // In file order under the file lock: the indexes then take the new names
  // in one batch instead of one locked change per devotee.
  d4tagSelect(flo, nullptr);
  int rc = wide && ansi ? d4lockAll(flo) : -1;
  if (rc == 0) rc = d4top(flo);
  if (rc == r4eof) rc = 0;  // no devotees
  while (rc == 0 && !d4eof(flo)) {
    rc = f4assign(ansi, FloNa5Of(f4strUnicode(wide)).c_str());
    if (rc == 0) rc = d4skip(flo, 1);
    if (rc == r4eof) rc = 0;
  }
  if (d4unlock(flo) != 0 && rc == 0) rc = -1;
  return finish(flo, rc, error, "FLO_MAST 姓名轉換失敗!");
}

}  // namespace launcher
