#pragma once
#include "launcher/tables/CodGeni.h"
#include "launcher/tables/TableDefinition.h"

namespace launcher {

// The table routines: each makes sure that its table's data file and
// production index exist in the object's folder, creating what is missing
// (it never compares an existing file with the definition). With open 1 the
// table is left open deny-write with its production index, its handle and
// selected tag in the object. 0, or -1 when a step failed. The engine object
// leaves with shared access in every case.
using TableRoutine = int (*)(int open, CodGeni* object);

int checkTable(const TableDefinition& def, int open, CodGeni& object);

int chk_aut(int open, CodGeni* object);
int chk_ct2(int open, CodGeni* object);
int chk_emp(int open, CodGeni* object);
int chk_flo(int open, CodGeni* object);
int chk_fss(int open, CodGeni* object);
int chk_meb(int open, CodGeni* object);
int chk_re1(int open, CodGeni* object);
int chk_reg(int open, CodGeni* object);
int chk_rod(int open, CodGeni* object);
int chk_ses(int open, CodGeni* object);
int chk_sys(int open, CodGeni* object);

// The routine of a table name (any case); null when there is none.
TableRoutine routineFor(std::string_view name);

}  // namespace launcher
