#pragma once
// Open tables (family d4) and the class Data4.
//
// Positioning answers: 0 on a record, r4eof (3) past the last record
// (record number count + 1), r4bof (4) before the first, r4after (2) when a
// seek stopped after the key, r4locked (50) when a lock was refused, and a
// negative code for an error. A changed record buffer is written before the
// table moves.
#include <memory>
#include <string>
#include <vector>

#include "compat/Code4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"

namespace xb {
class Table;
class TableIndexes;
namespace remote {
struct RemoteTable;
}
}  // namespace xb

struct DATA4St {
  CODE4* codeBase = nullptr;
  xb::Table* table = nullptr;                      // belongs to the engine; closed by d4close
  std::vector<std::unique_ptr<FIELD4St>> fields;   // visible fields in file order
  std::unique_ptr<xb::TableIndexes> core;          // the index files and the order
  std::vector<std::unique_ptr<INDEX4St>> indexes;  // handles of the open files, production first
  std::string alias;
  // Set for a table of the engine server: `table` is then its empty image.
  std::unique_ptr<xb::remote::RemoteTable> remote;

  DATA4St();
  ~DATA4St();
};

// Opens a table (".dbf" added when the name has no extension); null when it
// cannot be opened: an error, or quietly r4noOpen with open errors off. With
// autoOpen the production index opens with it and its first tag is selected.
DATA4* d4open(CODE4* cb, const char* name);
// Creates a table from field descriptions and, with tags, its production
// index; the new table is open. Null on failure (r4noCreate with safety on and
// create errors off when the file exists).
DATA4* d4create(CODE4* cb, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
int d4close(DATA4* d);

const char* d4alias(DATA4* d);
void d4aliasSet(DATA4* d, const char* alias);
const char* d4fileName(DATA4* d);
FIELD4* d4field(DATA4* d, const char* name);  // null (and e4fieldName when on) if none
FIELD4* d4fieldJ(DATA4* d, int j);            // 1-based
int d4fieldNumber(DATA4* d, const char* name);
int d4numFields(DATA4* d);
// The field list as an array ended by a null name, to be freed with u4free.
FIELD4INFO* d4fieldInfo(DATA4* d);
void u4free(void* p);
unsigned long d4recWidth(DATA4* d);
long d4recCount(DATA4* d);  // deleted records included
long d4recNo(DATA4* d);
char* d4record(DATA4* d);  // the record buffer, deletion byte first

int d4go(DATA4* d, long recno);
int d4top(DATA4* d);
int d4bottom(DATA4* d);
int d4skip(DATA4* d, long n);
int d4goEof(DATA4* d);
int d4eof(DATA4* d);
int d4bof(DATA4* d);

// Seeks in the selected tag; without one it is an error (e4info).
int d4seek(DATA4* d, const char* key);
int d4seekN(DATA4* d, const char* key, short len);
int d4seekDouble(DATA4* d, double key);
// Where the table stands in the selected order, 0.0 to 1.0.
double d4position(DATA4* d);
int d4positionSet(DATA4* d, double fraction);

TAG4* d4tag(DATA4* d, const char* name);  // any open index file
TAG4* d4tagDefault(DATA4* d);             // the selected tag, else the first
TAG4* d4tagSelected(DATA4* d);
void d4tagSelect(DATA4* d, TAG4* tag);        // null: natural order
TAG4* d4tagNext(DATA4* d, TAG4* tag);         // null gives the first
TAG4* d4tagPrev(DATA4* d, TAG4* tag);         // null gives the last
INDEX4* d4index(DATA4* d, const char* name);  // null name: the production index

int d4appendStart(DATA4* d, int useMemoEntries);
int d4appendBlank(DATA4* d);
int d4append(DATA4* d);
void d4blank(DATA4* d);
int d4write(DATA4* d, long recno);  // -1: the current record
void d4delete(DATA4* d);
void d4recall(DATA4* d);
int d4deleted(DATA4* d);
int d4changed(DATA4* d, int flag);  // flag -1 only asks
int d4flush(DATA4* d);
int d4refresh(DATA4* d);
int d4refreshRecord(DATA4* d);

int d4lock(DATA4* d, long recno);
int d4lockAll(DATA4* d);
int d4lockAppend(DATA4* d);
int d4unlock(DATA4* d);

int d4pack(DATA4* d);
int d4zap(DATA4* d, long first, long last);
int d4memoCompress(DATA4* d);
int d4reindex(DATA4* d);

class Data4 {
 public:
  Data4() = default;
  Data4(DATA4* d) : data(d) {}
  Data4(Code4& cb, const char* name) : data(d4open(&cb, name)) {}

  int open(Code4& cb, const char* name) {
    data = d4open(&cb, name);
    return data ? 0 : cb.errorCode;
  }
  int create(Code4& cb, const char* name, const FIELD4INFO* fields,
             const TAG4INFO* tags = nullptr) {
    data = d4create(&cb, name, fields, tags);
    return data ? 0 : cb.errorCode;
  }
  int close() {
    const int rc = data ? d4close(data) : 0;
    data = nullptr;
    return rc;
  }
  int isValid() const { return data != nullptr; }
  operator DATA4*() const { return data; }

  const char* alias() { return d4alias(data); }
  const char* fileName() { return d4fileName(data); }
  int numFields() { return d4numFields(data); }
  unsigned long recWidth() { return d4recWidth(data); }
  long recCount() { return d4recCount(data); }
  long recNo() { return d4recNo(data); }
  char* record() { return d4record(data); }
  int go(long r) { return d4go(data, r); }
  int top() { return d4top(data); }
  int bottom() { return d4bottom(data); }
  int skip(long n = 1) { return d4skip(data, n); }
  int eof() { return d4eof(data); }
  int bof() { return d4bof(data); }
  int seek(const char* key) { return d4seek(data, key); }
  int seek(double key) { return d4seekDouble(data, key); }
  int appendStart(int memo = 0) { return d4appendStart(data, memo); }
  int appendBlank() { return d4appendBlank(data); }
  int append() { return d4append(data); }
  void blank() { d4blank(data); }
  int write(long r = -1) { return d4write(data, r); }
  void deleteRec() { d4delete(data); }
  void recall() { d4recall(data); }
  int deleted() { return d4deleted(data); }
  int lock(long r) { return d4lock(data, r); }
  int lockAll() { return d4lockAll(data); }
  int lockAppend() { return d4lockAppend(data); }
  int unlock() { return d4unlock(data); }
  int pack() { return d4pack(data); }
  int zap(long first = 1, long last = 1000000000L) { return d4zap(data, first, last); }
  int memoCompress() { return d4memoCompress(data); }
  int reindex() { return d4reindex(data); }
  int refresh() { return d4refresh(data); }
  int flush() { return d4flush(data); }
  void select(TAG4* tag = nullptr) { d4tagSelect(data, tag); }

  DATA4* data = nullptr;
};
