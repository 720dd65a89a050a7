#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/IndexFile.h"
#include "xbase/RecordObserver.h"
#include "xbase/TagCursor.h"

namespace xb {

// The production index beside a table: the found file, or the name it would
// have (same case as the table's own extension).
std::string productionIndexPath(const std::string& tablePath, const std::string& indexExtension);

class Table;

// The index files open with one table, the tag that orders it, and the
// moves through that order. It watches the table: every append, write,
// delete mark and recall moves keys in every open tag (FOR filters are
// evaluated on the record again, so ".NOT. DELETED()" drops a key on delete
// and brings it back on recall), and pack and zap rebuild every file.
//
// The owner (the compatibility layer's table handle) makes one per open
// table and destroys it before or after the table closes; after the table
// has closed it holds nothing and answers nothing.
//
// Errors are reported through the table's engine; the calls answer the
// negative code (or nullptr).
class TableIndexes : public RecordObserver {
 public:
  explicit TableIndexes(Table& table);
  ~TableIndexes() override;
  TableIndexes(const TableIndexes&) = delete;
  TableIndexes& operator=(const TableIndexes&) = delete;

  Table* table() const { return table_; }

  // The production index: the table's base name with the engine's index
  // extension, looked up without regard to case.
  std::string productionPath() const;
  // With the engine's autoOpen on and the table's header flag 0x01 set,
  // opens the production index. A missing file is not an error: the table
  // then has no index until one is created. 0 or a negative code.
  int openProduction();
  // Opens an index file (".cdx" added when the name has no extension);
  // nullptr on failure. A file already open is answered as it is.
  IndexFile* open(std::string_view path);
  // Creates an index file with these tags and builds them. An empty path
  // makes the production index and sets the table's header flag 0x01.
  IndexFile* create(std::string_view path, const std::vector<TagDescription>& tags);
  // Mends an index file that a crash or another program left damaged (an
  // empty path: the production index): rebuilt in place from the tag
  // descriptions in its own headers; when even those cannot be read, it is
  // deleted and made again from `tags` (without tags the error stands). The
  // file is open afterwards; nullptr on failure (reported).
  IndexFile* repair(std::string_view path, const std::vector<TagDescription>& tags = {});
  // Closes one file (its tags are no longer kept true); 0 or r4entry.
  int close(IndexFile* file);
  void closeAll();

  // Open files in opening order; the production index, when open, first.
  const std::vector<std::unique_ptr<IndexFile>>& files() const { return files_; }
  IndexFile* file(std::string_view name) const;  // full path or file name, any case
  IndexFile* production() const;
  // Every open tag: files in order, tags in creation order.
  std::vector<IndexTag*> tags() const;
  IndexTag* tag(std::string_view name) const;
  // The tag a table opens with: the first tag of the first file.
  IndexTag* defaultTag() const;

  // nullptr selects the natural order.
  void select(IndexTag* tag);
  IndexTag* selected() const { return cursor_ ? &cursor_->tag() : nullptr; }

  // Moves in the selected order (the natural order without a tag).
  int top();
  int bottom();
  int skip(long n);
  bool bof() const;
  // Seeks in the selected tag: r4eof... answers as TagCursor; without a tag
  // e4info (the old engine needs a tag to seek).
  int seek(std::string_view text);
  int seekBytes(std::string_view bytes);
  int seekDouble(double value);
  double position();
  int positionSet(double fraction);

  // Rebuilds one file, or every open file when null. 0 or a negative code.
  int reindex(IndexFile* file = nullptr);

  int recordWritten(Table& table, std::uint32_t recno, std::string_view oldImage,
                    std::string_view newImage) override;
  bool following() const override { return !files_.empty(); }
  int tableFlushed(Table& table) override;
  int tableKeeping(Table& table) override;
  void tableRebuilt(Table& table) override;
  void tableRolledBack(Table& table) override;
  void tableClosing(Table& table) override;

 private:
  int noTag();
  // The file a create or repair means: the production index for an empty
  // path, else the path with the engine's index extension when it has none.
  std::string targetOf(std::string_view path) const;
  void forget(IndexFile* file);
  // Opens a file found on disk that is not open yet.
  IndexFile* openFound(const std::string& found, bool* missing = nullptr);

  Table* table_;
  std::vector<std::unique_ptr<IndexFile>> files_;
  std::unique_ptr<TagCursor> cursor_;
};

}  // namespace xb
