#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/IndexPageFile.h"
#include "xbase/IndexTagParams.h"
#include "xbase/IndexTree.h"

namespace xb {

// A compound (.CDX) index file: tags found through the tag directory, a tree
// of tag names at offset 0 whose record numbers are the offsets of the tags'
// headers.
//
// Tags are listed in creation order. The directory itself is sorted by name
// (that is the order other readers list them in), but the system's callers
// count tags from the first one created, whose name is the table's. New tag
// headers always go to the end of the file, so the order of header offsets
// is the order of creation, also in files written by other programs.
//
// Calls other than create/open/close must run inside a hold of pages() (a
// write hold for addTag/removeTag) and throw IndexFault on damage.
class CdxFile {
 public:
  struct TagEntry {
    std::string name;
    std::uint32_t header;
  };

  CdxFile() = default;
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  // 0, or e4create/e4open/e4index with the text in error.
  int create(const std::string& path, std::string& error);
  // `then` runs under the same hold as the file's check (the opener reads
  // its tags there: one lock of the file).
  int open(const std::string& path, bool readOnly, std::string& error,
           const LockPolicy& policy = LockPolicy{}, const std::function<void()>& then = {});
  void close();
  IndexPageFile& pages() { return pages_; }
  const std::string& path() const { return pages_.path(); }

  std::vector<TagEntry> tags();
  // nullptr when there is no tag of that name (case-insensitive).
  IndexTree* tag(std::string_view name);
  IndexTree& tagAt(std::uint32_t header);
  // e4tagName for a bad or taken name, e4tagInfo for a bad key length or
  // expressions too long; the new tag's tree on success.
  IndexTree* addTag(const IndexTagParams& spec, int& code, std::string& error);
  bool removeTag(std::string_view name);
  // Lays the file out anew with these tags, empty, each header at the
  // offset it had (so open trees stay valid), without reading any old node:
  // the first step of a rebuild in place, which also mends a torn file.
  // Inside a write hold.
  void relay(std::vector<std::pair<std::uint32_t, IndexTagParams>> tags);
  IndexTree& directory() { return *directory_; }

  static std::string directoryKey(std::string_view name);

 private:
  IndexPageFile pages_;
  std::unique_ptr<IndexTree> directory_;
  std::map<std::uint32_t, std::unique_ptr<IndexTree>> trees_;
};

// Checks a tag description shared by both kinds of index file.
int validateTagSpec(const IndexTagParams& spec, std::string& error);

}  // namespace xb
