/*
 * Creating and opening a file take the same path: the page file gets it from disk, a hold is
 * taken, and the caller's callback does its format's own part under that hold. Index faults raised
 * on the way come back as a code with a text in `error`.
 */
#include "xbase/IndexFileStart.h"

#include <cstring>

#include "xbase/Codes.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexPageFile.h"

namespace xb::indexfile {

namespace {
// A new file is ours alone: one try is enough.
constexpr LockPolicy kNewFile{1, 0};
// An open reads the file's header, tag directory and tag headers, which
// the tags' creation put near its start: read at once.
constexpr std::uint32_t kFirstRead = IndexPageFile::kMaxReadAhead;
}  // namespace

int create(IndexPageFile& pages, const std::string& path, std::string& error,
           const std::function<void()>& lay) {
  int rc = pages.create(path, error);
  if (rc != 0) return rc;
  try {
    // The hold lives inside the try block because its destructor releases the file and may throw:
    // a fault while the new pages are written out is then caught below like one from lay().
    IndexHold hold(pages, kNewFile, true);
    if (hold.code() != 0) {
      error = "Cannot lock new index file " + path;
      return e4lock;
    }
    pages.allocateAtEnd(2);
    std::memset(pages.writablePage(0) + 4, 0xFF, 4);  // empty free list
    lay();
  } catch (const IndexFault& f) {
    error = f.what();
    return f.code();
  }
  return 0;
}

int open(IndexPageFile& pages, const std::string& path, bool readOnly, const LockPolicy& policy,
         std::string& error, const std::function<void()>& check) {
  int rc = pages.open(path, readOnly, error);
  if (rc != 0) return rc;
  try {
    pages.readAheadAtHold(kFirstRead);
    IndexHold hold(pages, policy, false);
    if (hold.code() != 0) {
      error = "Cannot lock index file " + path;
      return hold.code();
    }
    // Two header pages and one node page are the least a file can have. Testing this first lets
    // check() read the header without meeting a cut-off file.
    if (pages.size() < 3 * IndexPageFile::kPageSize) throwDamage(path, "file too short");
    check();
  } catch (const IndexFault& f) {
    error = f.what();
    return f.code();
  }
  return 0;
}

// Only the unique and filter flags are derived here; an empty forExpr leaves kHasFor clear. The
// direction goes into its own field and not into the options.
IndexTagHeader tagHeader(const IndexTagParams& params, std::uint8_t options) {
  IndexTagHeader h;
  h.keyLength = params.keyLength;
  h.options = static_cast<std::uint8_t>(IndexTagHeader::kCompact | options |
                                        (params.unique ? IndexTagHeader::kUnique : 0) |
                                        (params.forExpr.empty() ? 0 : IndexTagHeader::kHasFor));
  h.descending = params.descending;
  h.keyExpr = params.keyExpr;
  h.forExpr = params.forExpr;
  return h;
}

}  // namespace xb::indexfile
