/*
 * Reads four text fields of one SYS_MAST record through a CodeBase session that is opened and
 * closed within the call. A result of 0 means only that the table and tag were usable; whether a
 * record was there is told by out.found.
 */
#include "launcher/shell/SysMastRecord.h"

#include "compat/Codes4.h"
#include "compat/Data4.h"
#include "hublib/EngineSetup.h"
#include "launcher/tables/FileFinder.h"

namespace launcher {

namespace {

std::string text(DATA4* d, const char* name) {
  FIELD4* f = d4field(d, name);
  return f ? std::string(f4str(f), f4len(f)) : std::string();
}

}  // namespace

int readSysMast(const std::filesystem::path& dataDir, SysMastRow row, SysMastValues& out) {
  out = {};
  const auto dbf = findFile(dataDir, "SYS_MAST.DBF");
  if (!dbf) return -1;
  Code4 cb;
  hub::d0init(cb);
  cb.autoOpen = 1;
  cb.errOpen = 0;  // the caller tells the user
  DATA4* d = d4open(&cb, dbf->string().c_str());
  TAG4* tag = d ? d4tag(d, "SYS_MAST") : nullptr;
  int result = -1;
  if (tag) {
    d4tagSelect(d, tag);
    // Both calls return 0 only when they land on a record, so an empty table or a missing "001"
    // leaves found false and the texts empty.
    out.found = (row == SysMastRow::First ? d4top(d) : d4seek(d, "001")) == 0 && !d4eof(d);
    if (out.found) {
      out.elsVer = text(d, "ELS_VER");
      out.priVer = text(d, "PRI_VER");
      out.bakPath = text(d, "BAK_PATH");
      out.cusStr = text(d, "CUS_STR");
    }
    result = 0;
  }
  if (d) d4close(d);
  cb.initUndo();
  return result;
}

}  // namespace launcher
