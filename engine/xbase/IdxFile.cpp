/*
 * Ties one index tree, with its header at offset 0, to the page file that stores it. Creating and
 * opening both start from a closed state and build the tree inside a callback; any failure closes
 * everything again. Laying out anew needs a tree already there.
 */
#include "xbase/IdxFile.h"

#include "xbase/CdxFile.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexFileStart.h"

namespace xb {

int IdxFile::create(const std::string& path, const IndexTagParams& spec, std::string& error) {
  close();
  // A bad spec is refused before the file is touched.
  int rc = validateTagSpec(spec, error);
  if (rc != 0) return rc;
  rc = indexfile::create(pages_, path, error, [&] {
    tree_ = std::make_unique<IndexTree>(pages_, 0);
    tree_->setKind(spec.kind);
    tree_->initialize(indexfile::tagHeader(spec, 0));
  });
  if (rc != 0) close();
  return rc;
}

int IdxFile::open(const std::string& path, bool readOnly, std::string& error,
                  const LockPolicy& policy, const std::function<void()>& then) {
  close();
  const int rc = indexfile::open(pages_, path, readOnly, policy, error, [&] {
    tree_ = std::make_unique<IndexTree>(pages_, 0);
    const IndexTagHeader& h = tree_->header();
    if ((h.options & IndexTagHeader::kCompact) == 0)
      throwDamage(path, "old non-compact .IDX files are not supported");
    if ((h.options & IndexTagHeader::kCompound) != 0)
      throwDamage(path, "a compound index, not a single-tag .IDX");
    if (then) then();
  });
  if (rc != 0) close();
  return rc;
}

void IdxFile::relay(const IndexTagParams& spec) {
  // The tree object itself stays, since the tags of IndexFile were made on a reference to it.
  pages_.restart();
  tree_->setKind(spec.kind);
  tree_->initialize(indexfile::tagHeader(spec, 0));
}

void IdxFile::close() {
  // The tree works on pages_, so it goes first.
  tree_.reset();
  pages_.close();
}

}  // namespace xb
