#pragma once
// A table of a connected CODE4: the compat layer's calls go to the engine
// server, and the DATA4's own table is an empty local image of the server's
// table (same header, memo header and tags, no records) that holds the
// record buffer. Fields, expressions, tag lists and the record buffer thus
// work as on a local table; moves, seeks, writes, locks and maintenance are
// requests. The server answers a move with the record image, and a walk
// (skips of one record) with a block of the records that follow, read ahead
// and used while this client changes nothing: a walk of n records costs
// about n / block round trips, the block growing from 8 to a few hundred.
//
// Each call answers as its local twin; a lost connection answers e4lost.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "compat/Data4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"
#include "remote/Protocol.h"
#include "xbase/RecordSource.h"

namespace xb {
class IndexFile;
}

namespace xb::remote {

struct Step {
  int rc = 0;
  std::uint32_t recno = 0;
  std::uint8_t flags = 0;
  std::string image;
};

// The record as expressions see it: the image's fields, the server's record
// number, memos read from the server.
class RemoteRecord : public RecordSource {
 public:
  explicit RemoteRecord(DATA4St& d) : d_(d) {}
  int fieldCount() const override;
  int fieldIndex(std::string_view name) const override;
  const FieldInfo& fieldInfo(int index) const override;
  Value fieldValue(int index) const override;
  std::uint32_t recordNumber() const override;
  bool deleted() const override;
  CodePageId codePage() const override;

 private:
  DATA4St& d_;
};

// (index file on the server, tag name); both empty for the natural order.
using TagRef = std::pair<std::string, std::string>;

struct RemoteTable {
  explicit RemoteTable(DATA4St& d) : record(d) {}

  std::uint32_t handle = 0;
  std::string path;    // the server's file
  std::string folder;  // the image's folder
  std::uint32_t recno = 0;
  bool eof = false;
  bool bof = false;
  bool appending = false;
  std::map<const IndexFile*, std::string> indexPaths;  // image file -> server file
  // Read-ahead of a walk.
  std::deque<Step> ahead;
  long aheadDirection = 0;
  std::uint64_t aheadChanges = 0;
  TagRef aheadTag;
  std::uint32_t aheadSize = 0;
  // Memo texts assigned since the record was loaded, by field; memos read.
  std::map<int, std::string> memos;
  std::map<std::uint32_t, std::string> memoCache;
  RemoteRecord record;
};

int connect(CODE4St* cb, const char* server, const char* processId, const char* user,
            const char* password);
int unlockAll(CODE4St* cb);

DATA4St* open(CODE4St* cb, const char* name);
DATA4St* create(CODE4St* cb, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
// Writes what is pending and closes the server's table; the caller then
// drops the image.
int close(DATA4St& d);
void dropImage(const std::string& folder);

int go(DATA4St& d, std::uint32_t recno);
int top(DATA4St& d);
int bottom(DATA4St& d);
int skip(DATA4St& d, long n);
int goEof(DATA4St& d);
int seek(DATA4St& d, SeekKind kind, std::string_view key);
double position(DATA4St& d);
int positionSet(DATA4St& d, double fraction);
long recordCount(DATA4St& d);

int appendStart(DATA4St& d);
int append(DATA4St& d);
int appendBlank(DATA4St& d);
int write(DATA4St& d);
int flush(DATA4St& d);
int refresh(DATA4St& d);

int lock(DATA4St& d, std::uint32_t recno);
int lockAll(DATA4St& d);
int lockAppend(DATA4St& d);
int unlock(DATA4St& d);

int pack(DATA4St& d);
int zap(DATA4St& d, long first, long last);
int memoCompress(DATA4St& d);
int reindex(DATA4St& d);

// Memo fields of the current record.
int memoText(DATA4St& d, int field, std::string& out);
int assignMemo(DATA4St& d, int field, std::string_view text);

// Index files: the image's file for the server's one (nullptr on failure).
IndexFile* indexOpen(DATA4St& d, const char* name);
IndexFile* indexCreate(DATA4St& d, const char* name, const TAG4INFO* tags);
int indexClose(DATA4St& d, IndexFile* file);
int indexReindex(DATA4St& d, IndexFile* file);
const std::string& indexPath(DATA4St& d, const IndexFile* file);

}  // namespace xb::remote
