/*
 * Brings one table of the object's folder into a usable state: a missing data file is created with
 * its index, a missing or damaged index is rebuilt from the definition's tags, and the table is
 * closed again. Only then, with open 1, is it reopened deny-write and handed over through the
 * object. The chk_ routines fix the table name, and routineFor picks one of them by name. All work
 * on the object's engine, so settings changed for a single step are put back afterwards.
 */
#include "launcher/tables/TableCheck.h"

#include <string>

#include "hublib/TableOpen.h"
#include "launcher/tables/FileFinder.h"
#include "xbase/Codes.h"

namespace launcher {

namespace {

// Shared access again, and no pending error left for the caller's next
// step, on every way out.
class AccessReset {
 public:
  // The destructor resets the access mode only; a pending error is cleared by fail(), so failing
  // returns after this point go through it.
  explicit AccessReset(Code4& cb) : cb_(cb) {}
  ~AccessReset() { cb_.accessMode = 0; }
  int fail() {
    cb_.errorCode = 0;
    return -1;
  }

 private:
  Code4& cb_;
};

std::string lowerName(const char* name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Creates the production index, safety off so that a stale file is replaced.
bool createIndex(Code4& cb, DATA4* d, const EngineLists& lists) {
  const int safety = cb.safety;
  cb.safety = 0;
  // The null name asks for the production index, which is named after the table.
  INDEX4* index = i4create(d, nullptr, lists.tags.data());
  cb.safety = safety;
  return index != nullptr;
}

}  // namespace

int checkTable(const TableDefinition& def, int open, CodGeni& object) {
  Code4* cb = object.code();
  if (cb == nullptr) return -1;
  AccessReset reset(*cb);
  if (open == 1) cb->accessMode = 1;
  const std::string name = def.name;
  // Names the caller in the net_use1 calls: FLO_MAST becomes flo_mast, is cut to flo and gives
  // chk_flo.
  const std::string source = "chk_" + lowerName(def.name).substr(0, 3);
  const std::filesystem::path dir = object.folder();
  const EngineLists lists(def);
  object.showMessage("檢查 " + name + " ");

  const auto dbf = findFile(dir, name + ".DBF");
  if (!dbf) {
    object.clearMessage();
    object.showMessage("資料檔  " + name + ".DBF 產生中!");
    cb->accessMode = 1;
    // No tags are passed, so the index is left to createIndex, which can replace a CDX that
    // outlived its data file.
    DATA4* d = d4create(cb, (dir / (name + ".DBF")).string().c_str(), lists.fields.data(), nullptr);
    if (d == nullptr) return reset.fail();
    const bool indexed = createIndex(*cb, d, lists);
    d4close(d);
    if (!indexed) return reset.fail();
  } else {
    DATA4* d = nullptr;
    TAG4* tag = nullptr;
    // The index is made anew when it is missing, or damaged (by a crash or
    // another program) so that the open refuses it: the table is opened
    // without it, for this program alone, and the index made from the
    // definition's tags.
    const auto remake = [&](const std::string& message) {
      const int autoOpen = cb->autoOpen;
      // With autoOpen on, this open would try the damaged index again and fail.
      cb->autoOpen = 0;
      cb->accessMode = 1;
      const int opened = hub::net_use1(cb, d, tag, dbf->string().c_str(), source.c_str(), __LINE__);
      cb->autoOpen = autoOpen;
      if (opened != 0) return false;
      object.clearMessage();
      object.showMessage(message);
      return createIndex(*cb, d, lists);
    };
    if (hub::net_use1(cb, d, tag, dbf->string().c_str(), source.c_str(), __LINE__) != 0)
      return reset.fail();
    std::string why;
    if (!findFile(dir, name + ".CDX")) {
      why = "產生中!";
    } else if (i4open(d, nullptr) == nullptr) {
      // Only an index error leads to a rebuild; another failure ends the check and leaves the
      // index file as it is.
      if (cb->errorCode != xb::e4index) {
        d4close(d);
        return reset.fail();
      }
      // A pending error would make the engine refuse the calls that follow.
      cb->errorCode = 0;
      why = "損壞, 重建中!";
    }
    if (!why.empty()) {
      d4close(d);
      // remake sets d by reference. Starting from null, a handle present after its failure means
      // that the table opened but the index was not made, so it must be closed.
      d = nullptr;
      if (!remake("索引檔  " + name + ".CDX " + why)) {
        if (d) d4close(d);
        return reset.fail();
      }
    }
    d4close(d);
  }
  object.clearMessage();

  if (open == 1) {
    const int autoOpen = cb->autoOpen;
    cb->autoOpen = 1;
    cb->accessMode = 1;
    // Looked up again because dbf is empty when the table was created just now.
    const auto path = findFile(dir, name + ".DBF");
    DATA4* d = path ? d4open(cb, path->string().c_str()) : nullptr;
    cb->autoOpen = autoOpen;
    if (d == nullptr) return reset.fail();
    object.data() = d;
    object.tag() = d4tagSelected(d);
  }
  return 0;
}

namespace {

int run(const char* table, int open, CodGeni* object) {
  // An unknown table name or a null object gives -1 before anything is opened.
  const TableDefinition* def = findDefinition(table);
  return def && object ? checkTable(*def, open, *object) : -1;
}

}  // namespace

// This and the routines below differ only in the table name, which gives them the common signature
// that TableRoutine needs.
int chk_aut(int open, CodGeni* object) {
  return run("AUT_MAST", open, object);
}
int chk_ct2(int open, CodGeni* object) {
  return run("CT2_MAST", open, object);
}
int chk_emp(int open, CodGeni* object) {
  return run("EMP_MAST", open, object);
}
int chk_flo(int open, CodGeni* object) {
  return run("FLO_MAST", open, object);
}
int chk_fss(int open, CodGeni* object) {
  return run("FSS_MAST", open, object);
}
int chk_meb(int open, CodGeni* object) {
  return run("MEB_MAST", open, object);
}
int chk_re1(int open, CodGeni* object) {
  return run("RE1_MAST", open, object);
}
int chk_reg(int open, CodGeni* object) {
  return run("REG_MAST", open, object);
}
int chk_rod(int open, CodGeni* object) {
  return run("ROD_MAST", open, object);
}
int chk_ses(int open, CodGeni* object) {
  return run("SES_MAST", open, object);
}
int chk_sys(int open, CodGeni* object) {
  return run("SYS_MAST", open, object);
}

TableRoutine routineFor(std::string_view name) {
  struct Entry {
    const char* table;
    TableRoutine routine;
  };
  static constexpr Entry entries[] = {
      {"AUT_MAST", chk_aut}, {"CT2_MAST", chk_ct2}, {"EMP_MAST", chk_emp}, {"FLO_MAST", chk_flo},
      {"FSS_MAST", chk_fss}, {"MEB_MAST", chk_meb}, {"RE1_MAST", chk_re1}, {"REG_MAST", chk_reg},
      {"ROD_MAST", chk_rod}, {"SES_MAST", chk_ses}, {"SYS_MAST", chk_sys}};
  // The definition turns any spelling into the stored one, so flo_mast finds FLO_MAST and then
  // matches chk_flo exactly. A table needs both a definition and an entry here, else the result is
  // null.
  const TableDefinition* def = findDefinition(name);
  if (def == nullptr) return nullptr;
  for (const auto& e : entries)
    if (std::string_view(e.table) == def->name) return e.routine;
  return nullptr;
}

}  // namespace launcher
