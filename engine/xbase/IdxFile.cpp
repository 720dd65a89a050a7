#include "xbase/IdxFile.h"

#include <cstring>

#include "xbase/CdxFile.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"

namespace xb {

int IdxFile::create(const std::string& path, const IndexTagParams& spec, std::string& error) {
  close();
  int rc = validateTagSpec(spec, error);
  if (rc != 0) return rc;
  rc = pages_.create(path, error);
  if (rc != 0) return rc;
  try {
    IndexHold hold(pages_, LockPolicy{1, 0}, true);
    if (hold.code() != 0) {
      error = "Cannot lock new index file " + path;
      return e4lock;
    }
    pages_.allocateAtEnd(2);
    std::memset(pages_.writablePage(0) + 4, 0xFF, 4);  // empty free list
    IndexTagHeader h;
    h.keyLength = spec.keyLength;
    h.options = static_cast<std::uint8_t>(IndexTagHeader::kCompact |
                                          (spec.unique ? IndexTagHeader::kUnique : 0) |
                                          (spec.forExpr.empty() ? 0 : IndexTagHeader::kHasFor));
    h.descending = spec.descending;
    h.keyExpr = spec.keyExpr;
    h.forExpr = spec.forExpr;
    tree_ = std::make_unique<IndexTree>(pages_, 0);
    tree_->setKind(spec.kind);
    tree_->initialize(h);
  } catch (const IndexFault& f) {
    error = f.what();
    close();
    return f.code();
  }
  return 0;
}

int IdxFile::open(const std::string& path, bool readOnly, std::string& error,
                  const LockPolicy& policy) {
  close();
  int rc = pages_.open(path, readOnly, error);
  if (rc != 0) return rc;
  try {
    IndexHold hold(pages_, policy, false);
    if (hold.code() != 0) {
      error = "Cannot lock index file " + path;
      close();
      return hold.code();
    }
    if (pages_.size() < 3 * IndexPageFile::kPageSize) throwDamage(path, "file too short");
    tree_ = std::make_unique<IndexTree>(pages_, 0);
    const IndexTagHeader& h = tree_->header();
    if ((h.options & IndexTagHeader::kCompact) == 0)
      throwDamage(path, "old non-compact .IDX files are not supported");
    if ((h.options & IndexTagHeader::kCompound) != 0)
      throwDamage(path, "a compound index, not a single-tag .IDX");
  } catch (const IndexFault& f) {
    error = f.what();
    close();
    return f.code();
  }
  return 0;
}

void IdxFile::close() {
  tree_.reset();
  pages_.close();
}

}  // namespace xb
