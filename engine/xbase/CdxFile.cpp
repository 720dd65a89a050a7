/*
 * Keeps a tag directory and one tree per tag over a single page file. A name becomes a directory
 * key, the directory gives the header offset, and tagAt turns the offset into a tree object held
 * in trees_ until the tag is removed or the file closed. create and open set up directory_, which
 * the tag calls use unchecked, so one of them must have succeeded first.
 */
#include "xbase/CdxFile.h"

#include <algorithm>

#include "xbase/IndexFault.h"
#include "xbase/IndexFileStart.h"

namespace xb {

namespace {

constexpr int kNameLength = 10;

std::string trimmed(const std::string& key) {
  const auto end = key.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : key.substr(0, end + 1);
}

// Index files are written only under their lock; a new file is not yet
// shared, so one try is enough.

}  // namespace

int validateTagSpec(const IndexTagParams& spec, std::string& error) {
  // Blanks are refused because directory keys are padded with them and trimmed on the way out:
  // "AB" and "AB " would share one key.
  if (spec.name.empty() || spec.name.size() > kNameLength ||
      spec.name.find_first_of(" \t") != std::string::npos) {
    error = "Tag name '" + spec.name + "' is not 1 to 10 characters without blanks";
    return e4tagName;
  }
  if (spec.keyLength < 1 || spec.keyLength > indexkey::kMaxKeyLength) {
    error = "Key length " + std::to_string(spec.keyLength) + " of tag " + spec.name +
            " is outside 1 to 240";
    return e4tagInfo;
  }
  IndexTagHeader h;
  h.keyExpr = spec.keyExpr;
  h.forExpr = spec.forExpr;
  if (spec.keyExpr.empty() || !h.fits()) {
    error = "Expressions of tag " + spec.name + " are empty or too long";
    return e4tagInfo;
  }
  return 0;
}

std::string CdxFile::directoryKey(std::string_view name) {
  // "cust" becomes "CUST" and six blanks. A longer name is cut, so a lookup of "customer_name"
  // finds the tag CUSTOMER_N.
  std::string key(name.substr(0, kNameLength));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  key.resize(kNameLength, ' ');
  return key;
}

namespace {
IndexTagHeader directoryHeader() {
  IndexTagHeader h;
  h.keyLength = kNameLength;
  h.options = IndexTagHeader::kCompact | IndexTagHeader::kCompound | IndexTagHeader::kDirectory;
  return h;
}
}  // namespace

int CdxFile::create(const std::string& path, std::string& error) {
  close();
  const int rc = indexfile::create(pages_, path, error, [&] {
    directory_ = std::make_unique<IndexTree>(pages_, 0);
    directory_->initialize(directoryHeader());
  });
  // The callback may have made directory_ before the failure; close drops it, so no half-open
  // state remains.
  if (rc != 0) close();
  return rc;
}

int CdxFile::open(const std::string& path, bool readOnly, std::string& error,
                  const LockPolicy& policy, const std::function<void()>& then) {
  close();
  const int rc = indexfile::open(pages_, path, readOnly, policy, error, [&] {
    directory_ = std::make_unique<IndexTree>(pages_, 0);
    // Checked before `then` runs, so the callback can already list and look up tags.
    if ((directory_->header().options & IndexTagHeader::kCompound) == 0)
      throwDamage(path, "not a compound index (no tag directory)");
    if (then) then();
  });
  if (rc != 0) close();
  return rc;
}

void CdxFile::close() {
  trees_.clear();
  directory_.reset();
  pages_.close();
}

std::vector<CdxFile::TagEntry> CdxFile::tags() {
  std::vector<TagEntry> list;
  IndexTree::Pos pos;
  for (bool ok = directory_->first(pos); ok; ok = directory_->next(pos))
    list.push_back({trimmed(pos.key), pos.recno});
  std::sort(list.begin(), list.end(),
            [](const TagEntry& a, const TagEntry& b) { return a.header < b.header; });
  return list;
}

IndexTree& CdxFile::tagAt(std::uint32_t header) {
  auto& tree = trees_[header];
  // A tree is made on first use and then shared, so callers asking for the same offset work on the
  // same object. The offset is not checked here.
  if (!tree) tree = std::make_unique<IndexTree>(pages_, header);
  return *tree;
}

IndexTree* CdxFile::tag(std::string_view name) {
  const std::string key = directoryKey(name);
  IndexTree::Pos pos;
  // lowerBound may stop at the next greater name, so only an equal key proves that the tag exists.
  if (!directory_->lowerBound(key, 0, pos) || pos.key != key) return nullptr;
  // Offset 0 is the directory itself and must not be handed out as a tag.
  if (pos.recno % IndexPageFile::kPageSize != 0 || pos.recno == 0)
    throwDamage(path(), "tag " + std::string(name) + " has a bad header offset");
  return &tagAt(pos.recno);
}

IndexTree* CdxFile::addTag(const IndexTagParams& spec, int& code, std::string& error) {
  code = validateTagSpec(spec, error);
  if (code != 0) return nullptr;
  if (tag(spec.name) != nullptr) {
    error = "Tag " + spec.name + " exists already in " + path();
    code = e4tagName;
    return nullptr;
  }
  const std::uint32_t header = pages_.allocateAtEnd(2);
  const IndexTagHeader h = indexfile::tagHeader(spec, IndexTagHeader::kCompound);
  IndexTree& tree = tagAt(header);
  tree.setKind(spec.kind);
  tree.initialize(h);
  // The name is entered last, so the directory does not point to a tag whose tree is not yet
  // initialized.
  directory_->insert(directoryKey(spec.name), header);
  return &tree;
}

void CdxFile::relay(std::vector<std::pair<std::uint32_t, IndexTagParams>> tags) {
  std::sort(tags.begin(), tags.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  pages_.restart();
  std::vector<std::uint32_t> spare;
  for (const auto& [header, spec] : tags) {
    // Headers are placed in ascending order, so one below the current size would fall into pages
    // already given out. With headers at pages 2 and 6, the first takes 2 and 3, pages 4 and 5
    // become spare, and the second takes 6 and 7.
    if (header < pages_.size() || header % IndexPageFile::kPageSize != 0)
      throwDamage(path(), "tag headers overlap");
    while (pages_.size() < header) spare.push_back(pages_.allocateAtEnd(1));
    pages_.allocateAtEnd(2);
  }
  for (std::uint32_t page : spare) pages_.free(page);
  directory_->initialize(directoryHeader());
  for (const auto& [header, spec] : tags) {
    // tagAt returns the tree object already held for this offset, if there is one, so pointers to
    // it survive the rebuild.
    IndexTree& tree = tagAt(header);
    tree.setKind(spec.kind);
    tree.initialize(indexfile::tagHeader(spec, IndexTagHeader::kCompound));
    directory_->insert(directoryKey(spec.name), header);
  }
}

bool CdxFile::removeTag(std::string_view name) {
  IndexTree* tree = tag(name);
  if (tree == nullptr) return false;
  // Read now because the erase below deletes the tree, while the directory entry still needs the
  // offset. Pointers to this tree that callers got earlier end here as well.
  const std::uint32_t header = tree->headerOffset();
  tree->destroy();
  trees_.erase(header);
  directory_->remove(directoryKey(name), header);
  return true;
}

}  // namespace xb
