/*
 * Keeps the index files open on one table, moves through that table in a selected tag's order or,
 * with no tag selected, in record order, and hands record changes on to the files. It registers
 * with the table as an observer, and the table's calls then drive key updates, the end of batches
 * and the dropping of pages after a rollback. The production index goes to the front of files_,
 * which gives it precedence in tag lookups. When the table closes, table_ becomes null, and the
 * methods that need a table test it first.
 */
#include "xbase/TableIndexes.h"

#include <algorithm>
#include <filesystem>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/PathCase.h"
#include "xbase/Table.h"

namespace xb {

namespace {

constexpr std::uint8_t kProductionFlag = 0x01;

std::string withExtension(const std::string& path, const std::string& ext) {
  std::filesystem::path p(path);
  if (p.extension().empty()) p += "." + ext;
  return p.string();
}

// The production index beside the table, its extension in the case of the
// table's own (AUT_MAST.DBF goes with AUT_MAST.CDX), whether it exists or not:
// a file is the production index when its name equals this without regard
// to case, which needs no look at the folder.
std::string productionName(const std::string& tablePath, const std::string& indexExtension) {
  // The extension as std::filesystem::path tells it: from the file name's
  // last dot, unless that is its first character.
  const std::size_t start = tablePath.find_last_of('/') + 1;
  std::size_t dot = tablePath.find_last_of('.');
  // Without a slash `start` is 0, because npos + 1 wraps around. A missing dot, a dot in a folder
  // name or one that opens the file name means no extension, and the new one is added to the whole
  // path: "a.b/AUT" with "cdx" gives "a.b/AUT.cdx".
  if (dot == std::string::npos || dot <= start) dot = tablePath.size();
  std::string name(tablePath, 0, dot);
  name += '.';
  // The last character alone decides: "DBF" makes the index extension upper case, while "dbf",
  // "db1" or no extension leaves it as the settings spell it.
  const bool upperExt =
      dot < tablePath.size() && std::isupper(static_cast<unsigned char>(tablePath.back()));
  for (char c : indexExtension) name += upperExt ? pathcase::upper(c) : c;
  return name;
}

std::string productionNameOf(const Table& table) {
  return productionName(table.path(), table.engine().settings.indexExtension);
}

}  // namespace

TableIndexes::TableIndexes(Table& table) : table_(&table) {
  table.addObserver(this);
}

TableIndexes::~TableIndexes() {
  // A table that closed first has already cleared table_, so it is not called here.
  if (table_) table_->removeObserver(this);
  closeAll();
}

std::string productionIndexPath(const std::string& tablePath, const std::string& indexExtension) {
  std::string name = productionName(tablePath, indexExtension);
  // A file on disk answers with its own spelling; otherwise the built name is returned, so that
  // create() has a target.
  std::string found = pathcase::find(name);
  return found.empty() ? name : found;
}

std::string TableIndexes::productionPath() const {
  if (!table_) return {};
  return productionIndexPath(table_->path(), table_->engine().settings.indexExtension);
}

// Answers 0 whenever there is nothing to open: automatic opening is off, the table's flag is
// clear, or the index is open already.
int TableIndexes::openProduction() {
  if (!table_ || !table_->engine().settings.autoOpen) return 0;
  if ((table_->tableFlags() & kProductionFlag) == 0) return 0;
  if (production()) return 0;
  // The name in the table's case is opened first; its case is looked up
  // only when no file has it exactly (as the lookup itself would answer).
  const std::string name = productionNameOf(*table_);
  bool missing = false;
  if (openFound(name, &missing)) return 0;
  // The file is there but would not open, so searching for another spelling would only hide the
  // error.
  if (!missing) return table_->engine().errorCode();
  const std::string path = pathcase::find(name);
  // A flag without a file is no failure: the table is used without its production index.
  if (path.empty()) return 0;
  return openFound(path) ? 0 : table_->engine().errorCode();
}

IndexFile* TableIndexes::file(std::string_view name) const {
  const std::string wanted = pathcase::normalize(name);
  for (const auto& f : files_) {
    if (pathcase::equalNoCase(f->path(), wanted)) return f.get();
    // A bare file name matches too, so "aut.cdx" finds "/data/AUT.CDX"; a name with a folder has
    // to match the whole path.
    if (pathcase::equalNoCase(std::filesystem::path(f->path()).filename().string(), wanted))
      return f.get();
  }
  return nullptr;
}

IndexFile* TableIndexes::production() const {
  if (!table_) return nullptr;
  for (const auto& f : files_)
    if (pathcase::equalNoCase(f->path(), productionNameOf(*table_))) return f.get();
  return nullptr;
}

IndexFile* TableIndexes::open(std::string_view path) {
  if (!table_) return nullptr;
  std::string wanted =
      withExtension(pathcase::normalize(path), table_->engine().settings.indexExtension);
  // A file already open is handed back as it is, so one index never gets two objects with separate
  // pages.
  if (IndexFile* f = file(wanted)) return f;
  const std::string found = pathcase::find(wanted);
  if (found.empty()) {
    table_->engine().error(e4open, "Index file " + wanted + " not found");
    return nullptr;
  }
  return openFound(found);
}

IndexFile* TableIndexes::openFound(const std::string& found, bool* missing) {
  auto f = IndexFile::open(*table_, found, true, missing);
  if (!f) return nullptr;
  const bool isProduction = pathcase::equalNoCase(found, productionNameOf(*table_));
  auto at = isProduction ? files_.begin() : files_.end();
  // Inserting at the front moves only the owning pointers; the IndexFile objects stay put, so
  // pointers handed out earlier remain valid.
  return files_.insert(at, std::move(f))->get();
}

// An empty path stands for the production index. The caller must have checked table_, since a
// given path reads the engine's settings through it.
std::string TableIndexes::targetOf(std::string_view path) const {
  return path.empty()
             ? productionPath()
             : withExtension(pathcase::normalize(path), table_->engine().settings.indexExtension);
}

IndexFile* TableIndexes::create(std::string_view path, const std::vector<TagDescription>& tags) {
  if (!table_) return nullptr;
  const bool isProduction = path.empty();
  const std::string target = targetOf(path);
  // A file of the same name open here is replaced by the new one, unless
  // safety keeps the file.
  std::error_code ec;
  // Tested before the old file is closed, so a refusal leaves an open index and its selection as
  // they were.
  if (table_->engine().settings.safety && std::filesystem::exists(target, ec)) {
    table_->engine().setErrorCode(r4noCreate);
    return nullptr;
  }
  // This frees the old IndexFile and drops the cursor if it stands on one of its tags; pointers to
  // either are dead afterwards.
  if (IndexFile* old = file(target)) close(old);
  auto f = IndexFile::create(*table_, target, tags);
  if (!f) return nullptr;
  // openProduction() looks for the index only when this bit is set in the table's header.
  if (isProduction && (table_->tableFlags() & kProductionFlag) == 0) {
    int rc = table_->setTableFlags(table_->tableFlags() | kProductionFlag);
    if (rc < 0) return nullptr;
  }
  auto at = isProduction || pathcase::equalNoCase(target, productionNameOf(*table_))
                ? files_.begin()
                : files_.end();
  return files_.insert(at, std::move(f))->get();
}

// Tries to reindex the existing file from its own tags first; only when that fails, or no file is
// found, is a new one made from `tags`.
IndexFile* TableIndexes::repair(std::string_view path, const std::vector<TagDescription>& tags) {
  if (!table_) return nullptr;
  const bool isProduction = path.empty();
  std::string target = targetOf(path);
  if (IndexFile* old = file(target)) close(old);
  std::string found = pathcase::find(target);
  if (!found.empty()) {
    auto f = IndexFile::open(*table_, found, false);
    if (f && f->reindex() == 0) {
      auto at =
          pathcase::equalNoCase(found, productionNameOf(*table_)) ? files_.begin() : files_.end();
      return files_.insert(at, std::move(f))->get();
    }
    // With no descriptions to build from, the file is left on disk even though it could not be
    // reindexed.
    if (tags.empty()) return nullptr;
    // The open file is let go before its name is removed and used again.
    f.reset();
    std::error_code ec;
    std::filesystem::remove(found, ec);
    target = found;
  }
  if (tags.empty()) {
    table_->engine().error(e4open, "Index file " + target + " not found");
    return nullptr;
  }
  Engine& engine = table_->engine();
  const bool safety = engine.settings.safety;
  // With safety on, create() would answer r4noCreate if the file is still there. The setting is
  // put back once the call returns.
  engine.settings.safety = false;
  IndexFile* made = create(isProduction ? std::string_view() : std::string_view(target), tags);
  engine.settings.safety = safety;
  return made;
}

void TableIndexes::forget(IndexFile* file) {
  // The cursor refers to a tag owned by the file, so it has to go first; movement then falls back
  // to record order.
  if (cursor_ && &cursor_->tag().file() == file) cursor_.reset();
}

int TableIndexes::close(IndexFile* file) {
  // The pointer is only compared until it is found in the list, so an unknown one just answers
  // r4entry.
  auto it =
      std::find_if(files_.begin(), files_.end(), [file](const auto& f) { return f.get() == file; });
  if (it == files_.end()) return r4entry;
  forget(file);
  files_.erase(it);
  return 0;
}

void TableIndexes::closeAll() {
  // Dropped before the files, because the cursor refers to a tag inside one of them.
  cursor_.reset();
  files_.clear();
}

std::vector<IndexTag*> TableIndexes::tags() const {
  std::vector<IndexTag*> out;
  for (const auto& f : files_)
    for (const auto& t : f->tags()) out.push_back(t.get());
  return out;
}

IndexTag* TableIndexes::tag(std::string_view name) const {
  // When two files hold a tag of the same name the first file wins, which is the production index
  // if it is open.
  for (const auto& f : files_)
    if (IndexTag* t = f->tag(name)) return t;
  return nullptr;
}

IndexTag* TableIndexes::defaultTag() const {
  for (const auto& f : files_)
    if (!f->tags().empty()) return f->tags().front().get();
  return nullptr;
}

void TableIndexes::select(IndexTag* tag) {
  // Choosing the current tag again keeps its cursor and so its position. A null tag goes back to
  // record order.
  if (selected() == tag) return;
  cursor_ = tag && table_ ? std::make_unique<TagCursor>(*table_, *tag) : nullptr;
}

int TableIndexes::top() {
  if (!table_) return e4info;
  return cursor_ ? cursor_->top() : table_->top();
}

int TableIndexes::bottom() {
  if (!table_) return e4info;
  return cursor_ ? cursor_->bottom() : table_->bottom();
}

int TableIndexes::skip(long n) {
  if (!table_) return e4info;
  if (cursor_) return cursor_->skip(n);
  return table_->skip(static_cast<std::int32_t>(n));
}

bool TableIndexes::bof() const {
  if (!table_) return false;
  return cursor_ ? cursor_->bof() : table_->bof();
}

int TableIndexes::noTag() {
  return table_ ? table_->engine().error(e4info, "Seek without a selected tag on " + table_->path())
                : e4info;
}

int TableIndexes::seek(std::string_view text) {
  if (!cursor_) return noTag();
  // A cursor exists only while table_ is set: select() needs the table to make one and
  // tableClosing() clears both. That is why table_ is not tested here.
  return cursor_->seek(cursor_->tag().seekKeyFromText(text, table_->codePage()));
}

int TableIndexes::seekBytes(std::string_view bytes) {
  if (!cursor_) return noTag();
  return cursor_->seek(cursor_->tag().seekKeyFromBytes(bytes));
}

int TableIndexes::seekDouble(double value) {
  if (!cursor_) return noTag();
  return cursor_->seek(cursor_->tag().seekKeyFromNumber(value));
}

// The place as a fraction from 0 to 1. In record order the first record is 0 and the last is 1:
// record 3 of 5 gives 2 / 4 = 0.5.
double TableIndexes::position() {
  if (!table_) return 0.0;
  if (cursor_) return cursor_->position();
  const std::uint32_t count = table_->recordCount();
  if (table_->eof() || count == 0) return table_->eof() ? 1.0 : 0.0;
  // With a single record the division below would be by zero.
  if (count == 1) return 0.0;
  return static_cast<double>(table_->recordNumber() - 1) / (count - 1);
}

int TableIndexes::positionSet(double fraction) {
  if (!table_) return e4info;
  if (cursor_) return cursor_->positionSet(fraction);
  const std::uint32_t count = table_->recordCount();
  if (count == 0) return table_->goEof() < 0 ? e4info : r4eof;
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Adding 0.5 rounds to the nearest record: 0.6 of 5 records is 2.4, then 2.9, cut to 2, so
  // record 3. With the clamp the result stays within 1 and count.
  return table_->go(1 + static_cast<std::uint32_t>(fraction * (count - 1) + 0.5));
}

// A null `file` means all of them. The first failure ends the loop, so the files after it are not
// rebuilt.
int TableIndexes::reindex(IndexFile* file) {
  if (!table_) return e4info;
  for (const auto& f : files_) {
    if (file && f.get() != file) continue;
    int rc = f->reindex();
    if (rc < 0) return rc;
  }
  return 0;
}

int TableIndexes::recordWritten(Table&, std::uint32_t recno, std::string_view oldImage,
                                std::string_view newImage) {
  int result = 0;
  // A failing file does not stop the loop: the others still get the change and stay in step with
  // the record. The first failure is the one answered.
  for (const auto& f : files_) {
    int rc = f->recordChanged(recno, oldImage, newImage);
    if (rc < 0 && result == 0) result = rc;
  }
  return result;
}

int TableIndexes::tableFlushed(Table&) {
  int result = 0;
  // Each file's batch is ended even after a failure, so one bad file does not leave the others'
  // changes gathered.
  for (const auto& f : files_) {
    int rc = f->endBatch();
    if (rc < 0 && result == 0) result = rc;
  }
  return result;
}

int TableIndexes::tableKeeping(Table&) {
  // Stops at the first failure, unlike the flush: this comes before the files are written, so the
  // change can still be given up.
  for (const auto& f : files_)
    if (int rc = f->keepBatch(); rc < 0) return rc;
  return 0;
}

void TableIndexes::tableRebuilt(Table&) {
  // A rebuild that drops records renumbers those after them, so keys holding the old record
  // numbers must be made anew.
  reindex(nullptr);
}

void TableIndexes::tableRolledBack(Table&) {
  // The rollback put old bytes back in the files. Pages kept in memory may still hold the undone
  // keys and must not be used or written.
  for (const auto& f : files_) f->pages().discard();
}

void TableIndexes::tableClosing(Table& table) {
  if (table_ != &table) return;
  // The table is walking its observers: it forgets them itself.
  closeAll();
  // From here on the destructor skips removeObserver(), which would otherwise reach a table that
  // may be freed.
  table_ = nullptr;
}

}  // namespace xb
