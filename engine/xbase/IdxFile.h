#pragma once
#include <functional>
#include <memory>
#include <string>

#include "xbase/IndexPageFile.h"
#include "xbase/IndexTagParams.h"
#include "xbase/IndexTree.h"

namespace xb {

// A compact single-tag (.IDX) file: one tag header at offset 0 and its tree.
// The older non-compact layout is refused with a clear error.
class IdxFile {
 public:
  IdxFile() = default;
  IdxFile(const IdxFile&) = delete;
  IdxFile& operator=(const IdxFile&) = delete;

  // 0, or e4create/e4open/e4index/e4tagInfo with the text in error.
  int create(const std::string& path, const IndexTagParams& spec, std::string& error);
  // `then` runs under the same hold as the file's check (the opener reads
  // its tags there: one lock of the file).
  int open(const std::string& path, bool readOnly, std::string& error,
           const LockPolicy& policy = LockPolicy{}, const std::function<void()>& then = {});
  void close();
  IndexPageFile& pages() { return pages_; }
  const std::string& path() const { return pages_.path(); }
  IndexTree& tree() { return *tree_; }
  // Lays the file out anew with the tag empty (see CdxFile::relay).
  void relay(const IndexTagParams& spec);

 private:
  IndexPageFile pages_;
  std::unique_ptr<IndexTree> tree_;
};

}  // namespace xb
