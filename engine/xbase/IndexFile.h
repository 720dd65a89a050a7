#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CdxFile.h"
#include "xbase/IdxFile.h"
#include "xbase/IndexTag.h"
#include "xbase/TagDescription.h"

namespace xb {

class Table;

// An index file open with its table: a compound .CDX with any number of tags
// or a compact .IDX with one. It keeps its tags true to the table's records
// (recordChanged) and rebuilds them (reindex).
//
// The index lock is taken for every reading or changing call and let go at
// its end. Those holds are short and never wait for anything else, so they
// wait until granted whatever the engine's lock attempts: giving up half way
// through a record change would leave a key missing. Reading calls skip the
// lock while the file's change counter stands (see IndexPageFile). While the
// table holds its append or file lock or is open exclusively, changes are
// gathered in a batch that keeps the lock until endBatch (the table's flush,
// unlock or close). Pages are written inside the table's change, so its
// journal rolls back what a crash cut short (also inside a batch).
//
// Failures are reported through the table's engine and answered with the
// negative code.
class IndexFile {
 public:
  ~IndexFile();

  // Opens an existing file; nullptr when it fails (reported). The root of
  // every tag is checked unless `check` is off (a file opened to be rebuilt).
  // Given `missing`, a file that does not exist is no failure: nullptr with
  // *missing set, and nothing reported.
  static std::unique_ptr<IndexFile> open(Table& table, const std::string& path, bool check = true,
                                         bool* missing = nullptr);
  // Creates the file (compound unless the name ends in .idx, which takes the
  // first tag only), then builds every tag from the table's records. With
  // the engine's safety on an existing file is left alone: nullptr with the
  // engine's code r4noCreate.
  static std::unique_ptr<IndexFile> create(Table& table, const std::string& path,
                                           const std::vector<TagDescription>& tags);

  const std::string& path() const;
  bool compound() const { return cdx_ != nullptr; }
  Table& table() const { return table_; }
  // Tags in creation order.
  const std::vector<std::unique_ptr<IndexTag>>& tags() const { return tags_; }
  IndexTag* tag(std::string_view name) const;  // case-insensitive
  // Another value each time the tags are loaded, never the same for two
  // loads of any files: a tag found by name holds while this stays.
  std::uint64_t tagsStamp() const { return tagsStamp_; }
  // The page file, told who else may use it at the moment.
  IndexPageFile& pages();
  static LockPolicy holdPolicy() { return LockPolicy{-1, 1}; }

  // Rebuilds every tag from the records, the file laid out anew from the
  // tags' descriptions (so a torn file is mended too). 0 or a negative code.
  int reindex();
  // Follows one record from its old image (empty for an append) to its new.
  int recordChanged(std::uint32_t recno, std::string_view oldImage, std::string_view newImage);

  // Writes the changes a batch gathered (see IndexPageFile) and lets the
  // index lock go. 0 or a negative code.
  int endBatch();
  // The first half of endBatch, for keys that follow their records into
  // the file: the gathered keys go into their pages, and the pages' old
  // bytes join the journal's next write. 0 or a negative code.
  int keepBatch();

  // Reports an IndexFault or another failure through the engine.
  int fail(int code, const std::string& text) const;

 private:
  explicit IndexFile(Table& table);
  int loadTags(bool check);
  // Under a hold, after forgetTags; index faults are thrown.
  int readTags(bool check);
  void forgetTags();
  void rebuildTags();
  void insertKey(IndexTag& tag, const std::string& key, std::uint32_t recno);
  void removeKey(IndexTag& tag, const std::string& key, std::uint32_t recno);
  std::uint32_t lowestHolder(IndexTag& tag, const std::string& key, std::uint32_t skip);
  // endBatch, or only its keeping half.
  int finishBatch(bool keepOnly);

  // What a record change does to one tag's keys (scratch of recordChanged,
  // one per tag, kept to spare the key strings' allocations).
  struct KeyMove {
    bool wasIn = false;  // oldKey goes out
    bool isIn = false;   // newKey goes in
    std::string oldKey, newKey;
  };

  Table& table_;
  std::unique_ptr<CdxFile> cdx_;
  std::unique_ptr<IdxFile> idx_;
  std::vector<std::unique_ptr<IndexTag>> tags_;
  std::uint64_t tagsStamp_ = 0;
  std::vector<KeyMove> moves_;
};

}  // namespace xb
