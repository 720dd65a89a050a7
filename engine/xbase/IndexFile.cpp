#include "xbase/IndexFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

#include "xbase/Engine.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexKeySorter.h"
#include "xbase/PathCase.h"
#include "xbase/RecordView.h"
#include "xbase/Table.h"

namespace xb {

namespace {

bool isIdxName(const std::string& path) {
  return pathcase::hasExtension(path, ".idx");
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Memory for the sorts of one rebuild, shared by its tags.
constexpr std::size_t kSortBudget = 128u << 20;

}  // namespace

IndexFile::IndexFile(Table& table) : table_(table) {}

IndexFile::~IndexFile() {
  endBatch();
  tags_.clear();
  if (cdx_) cdx_->close();
  if (idx_) idx_->close();
}

const std::string& IndexFile::path() const {
  return cdx_ ? cdx_->path() : idx_->path();
}

IndexPageFile& IndexFile::pages() {
  IndexPageFile& p = cdx_ ? cdx_->pages() : idx_->pages();
  // Holds are taken on what this answers: tell the file who else may be at
  // it now. A deny-write or exclusive open, or a lock of the whole table,
  // keeps other writers out; only an exclusive open keeps readers out too.
  p.setSharing(table_.accessMode() == 0 && !table_.fileLocked(), table_.accessMode() != 2);
  p.setJournal(&table_.journal());
  return p;
}

int IndexFile::fail(int code, const std::string& text) const {
  return table_.engine().error(code, text);
}

IndexTag* IndexFile::tag(std::string_view name) const {
  for (const auto& t : tags_)
    if (sameName(t->name(), name)) return t.get();
  return nullptr;
}

void IndexFile::forgetTags() {
  static std::atomic<std::uint64_t> loads{0};
  tags_.clear();
  tagsStamp_ = ++loads;
}

int IndexFile::loadTags(bool check) {
  forgetTags();
  try {
    IndexHold hold(pages(), holdPolicy(), false);
    if (hold.code() != 0) return fail(e4lock, "Cannot lock index file " + path());
    return readTags(check);
  } catch (const IndexFault& f) {
    return fail(f.code(), f.what());
  }
}

int IndexFile::readTags(bool check) {
  std::string error;
  if (cdx_) {
    for (const auto& entry : cdx_->tags())
      tags_.push_back(std::make_unique<IndexTag>(*this, cdx_->tagAt(entry.header), entry.name));
  } else {
    std::string name = std::filesystem::path(path()).stem().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    tags_.push_back(std::make_unique<IndexTag>(*this, idx_->tree(), name));
  }
  for (auto& t : tags_) {
    int code = t->compile(table_, table_.codePage(), table_.alias(), error);
    if (code != 0) return fail(code, error);
    if (check) t->tree().checkRoot();
  }
  return 0;
}

std::unique_ptr<IndexFile> IndexFile::open(Table& table, const std::string& path, bool check,
                                           bool* missing) {
  std::unique_ptr<IndexFile> file(new IndexFile(table));
  std::string error;
  int rc;
  // The tags are read under the hold the file's own check takes.
  int tagsRc = 0;
  const auto tags = [&] {
    file->forgetTags();
    tagsRc = file->readTags(check);
  };
  if (isIdxName(path)) {
    file->idx_ = std::make_unique<IdxFile>();
    file->pages();  // who else may be at it, before the first hold
    rc = file->idx_->open(path, table.readOnly(), error, holdPolicy(), tags);
  } else {
    file->cdx_ = std::make_unique<CdxFile>();
    file->pages();
    rc = file->cdx_->open(path, table.readOnly(), error, holdPolicy(), tags);
  }
  if (rc != 0) {
    const IndexPageFile& p = file->cdx_ ? file->cdx_->pages() : file->idx_->pages();
    if (missing && !p.isOpen() && p.openErrno() == ENOENT) {
      *missing = true;
      return nullptr;
    }
    table.engine().error(rc, error);
    return nullptr;
  }
  if (tagsRc != 0) return nullptr;
  return file;
}

std::unique_ptr<IndexFile> IndexFile::create(Table& table, const std::string& path,
                                             const std::vector<TagDescription>& tags) {
  Engine& engine = table.engine();
  if (table.readOnly()) {
    engine.error(e4create, "Cannot create index file " + path + " for a read-only table");
    return nullptr;
  }
  std::error_code ec;
  if (engine.settings.safety && std::filesystem::exists(path, ec)) {
    engine.setErrorCode(r4noCreate);
    return nullptr;
  }
  const bool single = isIdxName(path);
  if (tags.empty()) {
    engine.error(e4tagInfo, "No tag given for index file " + path);
    return nullptr;
  }
  // Every description is checked before anything is written.
  std::vector<IndexTagParams> specs;
  for (const TagDescription& d : tags) {
    std::string error;
    int code = 0;
    auto key = Expression::parse(d.expression, table, table.codePage(), error, code, nullptr,
                                 table.alias());
    if (!key) {
      engine.error(code, "Tag " + d.name + ": " + error);
      return nullptr;
    }
    if (!d.filter.empty()) {
      auto filter =
          Expression::parse(d.filter, table, table.codePage(), error, code, nullptr, table.alias());
      if (!filter || filter->type() != 'L') {
        engine.error(filter ? e4tagInfo : code,
                     "Tag " + d.name + " filter: " + (filter ? "not a logical expression" : error));
        return nullptr;
      }
    }
    IndexTagParams spec{d.name,       0,       KeyKind::Character, d.unique != 0, d.descending != 0,
                        d.expression, d.filter};
    code = IndexTag::keyShape(*key, spec.kind, spec.keyLength, error);
    if (code == 0) code = validateTagSpec(spec, error);
    for (const auto& other : specs)
      if (code == 0 && sameName(other.name, spec.name)) {
        code = e4tagName;
        error = "Tag " + spec.name + " is named twice";
      }
    if (code != 0) {
      engine.error(code, error);
      return nullptr;
    }
    specs.push_back(spec);
    if (single) break;
  }

  std::unique_ptr<IndexFile> file(new IndexFile(table));
  std::string error;
  int rc = 0;
  if (single) {
    file->idx_ = std::make_unique<IdxFile>();
    rc = file->idx_->create(path, specs.front(), error);
  } else {
    file->cdx_ = std::make_unique<CdxFile>();
    rc = file->cdx_->create(path, error);
    try {
      IndexHold hold(file->pages(), holdPolicy(), true);
      for (const auto& spec : specs)
        if (rc == 0 && !file->cdx_->addTag(spec, rc, error)) break;
    } catch (const IndexFault& f) {
      rc = f.code();
      error = f.what();
    }
  }
  if (rc != 0) {
    engine.error(rc, error);
    return nullptr;
  }
  if (file->loadTags(false) != 0 || file->reindex() != 0) return nullptr;
  return file;
}

void IndexFile::rebuildTags() {
  std::vector<std::unique_ptr<IndexKeySorter>> sorters;
  for (const auto& t : tags_)
    sorters.push_back(std::make_unique<IndexKeySorter>(t->keyLength(), kSortBudget / tags_.size()));
  const std::uint32_t count = table_.recordCount();
  std::string image, key;
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    int rc = table_.readRecord(recno, image);
    if (rc < 0)
      throw IndexFault(rc, "Cannot read record " + std::to_string(recno) + " of " + table_.path());
    RecordView view(table_, image, recno);
    for (std::size_t i = 0; i < tags_.size(); ++i)
      if (tags_[i]->keyOf(view, key)) sorters[i]->add(key, recno);
  }
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    sorters[i]->finish();
    tags_[i]->tree().build(*sorters[i]);
    sorters[i].reset();
  }
}

int IndexFile::reindex() {
  if (table_.readOnly())
    return fail(e4permiss, "Cannot rebuild " + path() + " of a read-only table");
  int rc = table_.flush();
  if (rc < 0) return rc;
  try {
    IndexHold hold(pages(), holdPolicy(), true);
    if (hold.code() != 0) return fail(e4lock, "Cannot lock index file " + path());
    // Laid out anew from the tags' descriptions: no old node is read, so a
    // torn file is mended too.
    if (cdx_) {
      std::vector<std::pair<std::uint32_t, IndexTagParams>> layout;
      for (const auto& t : tags_) layout.emplace_back(t->tree().headerOffset(), t->params());
      cdx_->relay(std::move(layout));
    } else {
      idx_->relay(tags_.front()->params());
    }
    rebuildTags();
  } catch (const IndexFault& f) {
    return fail(f.code(), f.what());
  }
  return 0;
}

std::uint32_t IndexFile::lowestHolder(IndexTag& tag, const std::string& key, std::uint32_t skip) {
  const std::uint32_t count = table_.recordCount();
  std::string image, other;
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    if (recno == skip) continue;
    if (table_.readRecord(recno, image) < 0) continue;
    RecordView view(table_, image, recno);
    if (tag.keyOf(view, other) && other == key) return recno;
  }
  return 0;
}

// A unique tag holds each key for the lowest record that has it, as a
// rebuild would: a lower record takes the key over, and when the holder
// lets go another record with the key takes it up.
void IndexFile::insertKey(IndexTag& tag, const std::string& key, std::uint32_t recno) {
  IndexTree& tree = tag.tree();
  if (tag.unique()) {
    IndexTree::Pos pos;
    if (tree.lowerBound(key, 0, pos) && pos.key == key) {
      if (pos.recno <= recno) return;
      tree.remove(key, pos.recno);
    }
    tree.insert(key, recno);
    return;
  }
  // A single append's key goes in at once: sorting it among others gains
  // nothing.
  if (tree.file().inBatch() && !table_.keysFollowRecord())
    tree.insertLater(key, recno);
  else
    tree.insert(key, recno);
}

void IndexFile::removeKey(IndexTag& tag, const std::string& key, std::uint32_t recno) {
  if (!tag.tree().remove(key, recno) || !tag.unique()) return;
  if (const std::uint32_t other = lowestHolder(tag, key, recno)) tag.tree().insert(key, other);
}

int IndexFile::endBatch() {
  return finishBatch(false);
}

int IndexFile::keepBatch() {
  return finishBatch(true);
}

int IndexFile::finishBatch(bool keepOnly) {
  if (!cdx_ && !idx_) return 0;
  IndexPageFile& p = cdx_ ? cdx_->pages() : idx_->pages();
  if (!p.inBatch()) return 0;
  try {
    {
      IndexHold hold(p, holdPolicy(), true);
      if (hold.code() != 0) return fail(e4lock, "Cannot lock index file " + path());
      for (auto& t : tags_) t->tree().applyPending();
    }
    if (keepOnly)
      p.keepBatch();
    else
      p.endBatch();
  } catch (const IndexFault& f) {
    return fail(f.code(), f.what());
  }
  return 0;
}

int IndexFile::recordChanged(std::uint32_t recno, std::string_view oldImage,
                             std::string_view newImage) {
  if (tags_.empty()) return 0;
  try {
    // The keys first: a write that moves none (a counter rewritten, a field
    // no tag reads) takes neither the index lock nor a batch.
    RecordView before(table_, oldImage, recno);
    RecordView after(table_, newImage, recno);
    moves_.resize(tags_.size());
    bool any = false;
    for (std::size_t i = 0; i < tags_.size(); ++i) {
      KeyMove& m = moves_[i];
      // Nothing the tag reads changed: its key stays (no key worked out).
      if (!oldImage.empty() && tags_[i]->readsSame(oldImage, newImage)) {
        m.wasIn = m.isIn = false;
        continue;
      }
      m.wasIn = !oldImage.empty() && tags_[i]->keyOf(before, m.oldKey);
      m.isIn = tags_[i]->keyOf(after, m.newKey);
      if (m.wasIn && m.isIn && m.oldKey == m.newKey) m.wasIn = m.isIn = false;
      any = any || m.wasIn || m.isIn;
    }
    if (!any) return 0;
    // While no one else can append (or nothing at all can reach the file),
    // changes gather in the cache until the table flushes: one lock and one
    // write of each changed page for a whole run of appends. A single
    // append's keys gather too: they are written after its record.
    if (table_.appendLocked() || table_.fileLocked() || table_.accessMode() == 2 ||
        table_.keysFollowRecord())
      pages().beginBatch();
    IndexHold hold(pages(), holdPolicy(), true);
    if (hold.code() != 0) return fail(e4lock, "Cannot lock index file " + path());
    for (std::size_t i = 0; i < tags_.size(); ++i) {
      const KeyMove& m = moves_[i];
      if (m.wasIn) removeKey(*tags_[i], m.oldKey, recno);
      if (m.isIn) insertKey(*tags_[i], m.newKey, recno);
    }
  } catch (const IndexFault& f) {
    return fail(f.code(), f.what());
  }
  return 0;
}

}  // namespace xb
