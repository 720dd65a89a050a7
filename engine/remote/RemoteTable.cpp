/*
 * Works on a table that lives on the engine server through a local image that has its structure
 * and tags but no records. Operations pack their arguments with a Writer and go through call(),
 * which handles lost links, refused locks and the server's errors. Answers that carry records go
 * to positioned(), which puts the first into the image's record buffer and queues the others as
 * read-ahead for skip(). RemoteTable holds the position, a started append and unsaved memo texts.
 * Moves run leave() first, so that a changed record is written before its buffer is replaced.
 */
#include "remote/RemoteTable.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "compat/Core4.h"
#include "compat/Index4Core.h"
#include "remote/RemoteLink.h"
#include "remote/ServerAddress.h"
#include "remote/Wire.h"
#include "xbase/Codes.h"
#include "xbase/FieldCodec.h"
#include "xbase/IndexFile.h"
#include "xbase/IndexTag.h"
#include "xbase/MemoFile.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb::remote {

namespace {

// Number of steps a new walk asks for in advance. skip() doubles it whenever a batch is used up,
// up to kMostAhead steps or about kAheadBytes of records, whichever is less.
constexpr std::uint32_t kFirstAhead = 8;
constexpr std::uint32_t kMostAhead = 512;
constexpr std::size_t kAheadBytes = 256 * 1024;
// The pause between tries of a lock that is awaited until granted.
constexpr int kWaitMillis = 20;

RemoteTable& remoteOf(DATA4St& d) {
  return *d.remote;
}
RemoteLink& linkOf(DATA4St& d) {
  return *d.codeBase->remote;
}

// The values go over the wire by position alone, so their order and number are part of the
// protocol. A missing entry would compile and be sent as 0.
Settings settingsOf(const CODE4St& cb) {
  return {cb.compatibility, cb.accessMode,   cb.autoOpen,         cb.safety,
          cb.readOnly,      cb.lockAttempts, cb.lockDelay,        cb.errOpen,
          cb.errCreate,     cb.errFieldName, cb.errExpr,          cb.errTagName,
          cb.errGo,         cb.errSkip,      cb.errDefaultUnique, cb.memSizeBlock};
}

// One request for cb. The server's error is reported here as it was there;
// a refused lock is asked again as the caller's lock settings say.
int call(CODE4St* cb, Op op, std::uint32_t handle, std::string_view args, std::string& body,
         bool changes) {
  RemoteLink* link = cb->remote.get();
  if (link == nullptr || link->lost())
    return compat4::report(cb, e4lost, "the engine server is no longer connected");
  // Counted before the request goes out, so older read-ahead is dropped even when the request
  // fails.
  if (changes) link->changed();
  Answer a;
  for (int tries = 1;; ++tries) {
    if (!link->exchange(op, handle, settingsOf(*cb), args, a))
      return compat4::report(cb, e4lost, "the engine server closed the connection");
    // Only a quiet r4locked is tried again. A refusal that comes with an error code goes straight
    // back to the caller.
    if (a.rc != r4locked || a.error != 0) break;
    const int attempts = cb->lockAttempts;
    // Attempts of 0 count as one try, and -1 asks until the lock is granted.
    if (attempts != -1 && tries >= std::max(attempts, 1)) break;
    // lockDelay counts hundredths of a second. With lockAttempts 3 and lockDelay 5, a lock that
    // stays refused is asked for three times with two pauses of 50 ms.
    const int millis = attempts == -1 ? kWaitMillis : std::max(cb->lockDelay, 0) * 10;
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
  }
  if (a.error != 0) {
    if (a.errorText.empty())
      cb->engine.setErrorCode(a.error);
    else
      cb->engine.error(a.error, a.errorText);
  }
  // The body is handed over whatever the result code, since a positioning answer can carry steps
  // along with a non-zero code.
  body = std::move(a.body);
  return a.rc;
}

int call(DATA4St& d, Op op, std::string_view args, std::string& body, bool changes) {
  return call(d.codeBase, op, remoteOf(d).handle, args, body, changes);
}

// Names the selected tag as the server knows it: the server's path of the index file and the tag's
// name. Both are empty when no tag is selected. skip() also compares this pair to see whether its
// read-ahead follows the same order.
TagRef selectedTag(DATA4St& d) {
  const IndexTag* tag = d.core ? d.core->selected() : nullptr;
  if (tag == nullptr) return {};
  return {indexPath(d, &tag->file()), tag->name()};
}

Writer& putTag(Writer& w, const TagRef& tag) {
  return w.bytes(tag.first).bytes(tag.second);
}

// Makes a step the current record. Everything tied to the previous one goes: the changed mark, a
// started append, unsaved memo texts and the memo cache. Unsaved work must therefore be written,
// or given up on purpose, before this runs.
void loadImage(DATA4St& d, const Step& s) {
  RemoteTable& r = remoteOf(d);
  Table& t = *d.table;
  const auto width = static_cast<std::size_t>(t.recordWidth());
  if (s.image.size() == width) std::memcpy(t.recordBuffer(), s.image.data(), width);
  t.setChanged(false);
  r.recno = s.recno;
  r.eof = (s.flags & kStepEof) != 0;
  r.bof = (s.flags & kStepBof) != 0;
  r.appending = false;
  r.memos.clear();
  r.memoCache.clear();
}

// Loads the first step of a positioning answer and keeps the rest as the
// read-ahead of a walk in `direction`.
int positioned(DATA4St& d, int rc, const std::string& body, long direction) {
  RemoteTable& r = remoteOf(d);
  // The old read-ahead goes even if the request failed or the answer has no steps. In those cases
  // the record buffer and position stay as they were.
  r.ahead.clear();
  Reader in(body);
  const std::uint32_t n = in.u32();
  const auto width = static_cast<std::size_t>(d.table->recordWidth());
  for (std::uint32_t i = 0; i < n && in.good(); ++i) {
    Step s;
    s.rc = in.i32();
    s.recno = in.u32();
    s.flags = in.u8();
    s.image = std::string(in.raw(width));
    // A step cut short is thrown away whole, and the complete ones before it are kept.
    if (!in.good()) break;
    // An answer of 9 steps loads the first and queues 8, so the next 8 skips in the same direction
    // need no request.
    if (i == 0)
      loadImage(d, s);
    else
      r.ahead.push_back(std::move(s));
  }
  // These three values say when the queue may be used. skip() takes from it only while direction,
  // change count and tag are still the same.
  r.aheadDirection = direction;
  r.aheadChanges = linkOf(d).changes();
  r.aheadTag = selectedTag(d);
  return rc;
}

Writer& putImage(Writer& w, DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  // The record goes without a length, because the image was built from the server's header and
  // both ends know the width. The memo texts follow, each with its field number, since the record
  // itself holds only block pointers.
  w.raw(
      std::string_view(d.table->recordBuffer(), static_cast<std::size_t>(d.table->recordWidth())));
  w.u32(static_cast<std::uint32_t>(r.memos.size()));
  for (const auto& [field, text] : r.memos) w.u32(static_cast<std::uint32_t>(field)).bytes(text);
  return w;
}

// Writes the changed buffer before a move, as the local table does: an
// append that was started and not appended is dropped.
int leave(DATA4St& d) {
  // Returns 0 when the move may go on. Any other result is a failed write, and the callers then
  // stop with position and buffer untouched.
  RemoteTable& r = remoteOf(d);
  if (r.appending) {
    r.appending = false;
    r.memos.clear();
    d.table->setChanged(false);
    return 0;
  }
  // At end of file or with record number 0 there is no record to store the buffer in, so the
  // change is forgotten below.
  if (d.table->changed() && !r.eof && r.recno >= 1) {
    const int rc = write(d);
    // A read-only table never takes the change: reported once, then dropped.
    if (rc != 0 && d.codeBase->readOnly) d.table->setChanged(false);
    return rc;
  }
  d.table->setChanged(false);
  return 0;
}

// The callers build args before leave() runs. That works because they hold nothing that depends on
// the current position. A request that sends the position must be built after leave(), as skip()
// does, since a write there reloads the record from the server's answer.
int positioning(DATA4St& d, Op op, Writer& args, long direction, bool ahead) {
  RemoteTable& r = remoteOf(d);
  if (int rc = leave(d); rc != 0) return rc;
  // A jump starts a new walk, so the batch size falls back to its first value.
  if (ahead) r.aheadSize = kFirstAhead;
  std::string body;
  const int rc = call(d, op, args.data(), body, false);
  return positioned(d, rc, body, direction);
}

// Sends the position along with the request, so a step is counted from where this client stands.
// After steps taken from the read-ahead, that is a place no request has told the server about.
Writer& putFrom(Writer& w, const RemoteTable& r) {
  return w.u32(r.recno).u8(
      static_cast<std::uint8_t>((r.eof ? kStepEof : 0) | (r.bof ? kStepBof : 0)));
}

// Tag descriptions as the server reads them (readTags); null: none.
void putTags(Writer& w, const TAG4INFO* tags) {
  // The list ends at the first entry without a name. It is counted first because the number goes
  // ahead of the entries.
  std::uint32_t n = 0;
  for (const TAG4INFO* t = tags; t && t->name != nullptr; ++t) ++n;
  w.u32(n);
  for (const TAG4INFO* t = tags; t && t->name != nullptr; ++t)
    w.bytes(t->name)
        .bytes(t->expression ? t->expression : "")
        .bytes(t->filter ? t->filter : "")
        .i32(t->unique)
        .i32(t->descending);
}

// The image folder's files for the server's table: header with no records,
// memo header, and each index file with the same tags.
struct FileDescription {
  // The path on the server, not the image file's.
  std::string path;
  bool production = false;
  std::vector<TagDescription> tags;
};

// Stops at the first failed read and returns what it has, so the caller must check in.good()
// before using the result.
FileDescription readFile(Reader& in) {
  FileDescription f;
  f.path = in.bytes();
  f.production = in.u8() != 0;
  const std::uint32_t n = in.u32();
  for (std::uint32_t i = 0; i < n && in.good(); ++i) {
    TagDescription t;
    t.name = in.bytes();
    t.expression = in.bytes();
    t.filter = in.bytes();
    t.unique = in.i32();
    t.descending = in.i32();
    f.tags.push_back(std::move(t));
  }
  return f;
}

// Accepts both kinds of slash, as the path comes from the server's system: "/data/a.dbf" and
// "C:\data\a.dbf" both give "a.dbf". A path without a slash is returned whole.
std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Finds or makes the local file that stands for one of the server's index files. A file already
// known by its server path is returned as it is, so opening it twice gives one local file. A file
// without tags gives null.
IndexFile* imageIndex(DATA4St& d, const FileDescription& f) {
  RemoteTable& r = remoteOf(d);
  for (const auto& [file, path] : r.indexPaths)
    if (path == f.path) return const_cast<IndexFile*>(file);
  if (f.tags.empty()) return nullptr;
  // The image's production index is made as the table's own; any other
  // file keeps its name (and so its kind: .cdx or .idx).
  const std::string image = f.production ? "" : r.folder + "/" + baseName(f.path);
  std::error_code ec;
  if (!image.empty()) std::filesystem::remove(image, ec);  // left by an earlier open of it
  IndexFile* file = d.core->create(image, f.tags);
  // This entry is what lets selectedTag(), indexClose() and indexReindex() name the file to the
  // server.
  if (file != nullptr) r.indexPaths[file] = f.path;
  return file;
}

// Builds the image from an open or create answer and adopts it.
DATA4St* adoptAnswer(CODE4St* cb, const std::string& body) {
  Reader in(body);
  const std::uint32_t handle = in.u32();
  const std::string path = in.bytes();
  std::string header = in.bytes();
  const std::string memoHeader = in.bytes();
  const std::string memoPath = in.bytes();
  // The answer's reads must keep the order in which the server wrote them, and the file
  // descriptions come before the selected tag.
  std::vector<FileDescription> files(in.u32());
  for (auto& f : files) f = readFile(in);
  // The braces matter: they guarantee that the path is read before the name, which the arguments
  // of an ordinary call would not.
  const TagRef selected{in.bytes(), in.bytes()};
  std::string closeArgs;
  // The server already has the table open under this handle, so each failure before adoption
  // closes it there as well. The result of that close is ignored in favour of the error reported
  // here.
  auto refuse = [&](const std::string& why) -> DATA4St* {
    std::string ignored;
    call(cb, Op::Close, handle, closeArgs, ignored, false);
    compat4::report(cb, e4open, why);
    return nullptr;
  };
  // 32 bytes is the fixed part of a DBF header. The check also covers the write to bytes 4 to 7
  // below.
  if (!in.good() || header.size() < 32) return refuse("the server's answer to an open is damaged");

  RemoteLink& link = *cb->remote;
  const std::string folder = link.newImageFolder();
  if (folder.empty()) return refuse("cannot make a folder for the table's image");
  const std::string imagePath = folder + "/" + baseName(path);
  // Bytes 4 to 7 of a DBF header are the record count. The server's count would promise records
  // that the image file does not have.
  std::memset(header.data() + 4, 0, 4);  // no records
  // The usual DBF end mark, here directly after the header.
  header.push_back('\x1A');
  bool written = writeFile(imagePath, header);
  if (!memoHeader.empty())
    written = written && writeFile(folder + "/" + baseName(memoPath), memoHeader);
  if (!written) {
    dropImage(folder);
    return refuse("cannot write the table's image in " + folder);
  }

  // The image is private: opened alone, without journal or production index.
  Engine& engine = compat4::core(cb);
  // The settings belong to the whole engine, so they are swapped for this one open and put back
  // before its result is looked at. No return may come between.
  const EngineSettings saved = engine.settings;
  engine.settings.accessMode = 2;
  engine.settings.readOnly = false;
  engine.settings.autoOpen = false;
  engine.settings.errOpen = true;
  engine.settings.journal = false;
  Table* table = Table::open(engine, imagePath);
  engine.settings = saved;
  if (table == nullptr) {
    dropImage(folder);
    return refuse("cannot open the table's image " + imagePath);
  }
  DATA4St* d = compat4::adopt(cb, table);
  d->remote = std::make_unique<RemoteTable>(*d);
  RemoteTable& r = *d->remote;
  // Handle, path and folder must be set before the loop: imageIndex() puts the files it makes in
  // r.folder.
  r.handle = handle;
  r.path = path;
  r.folder = folder;
  for (const auto& f : files) imageIndex(*d, f);
  compat4::syncIndexes(d);
  // Stays null when the server has no tag selected or none of the image's files matches, and
  // select() is then given null.
  IndexTag* tag = nullptr;
  for (const auto& [file, server] : r.indexPaths)
    if (server == selected.first) tag = file->tag(selected.second);
  d->core->select(tag);
  return d;
}

}  // namespace

// RemoteRecord

int RemoteRecord::fieldCount() const {
  return d_.table->fieldCount();
}
int RemoteRecord::fieldIndex(std::string_view name) const {
  return d_.table->fieldIndex(name);
}
const FieldInfo& RemoteRecord::fieldInfo(int index) const {
  return d_.table->fieldInfo(index);
}
Value RemoteRecord::fieldValue(int index) const {
  // A memo field's bytes in the record are only a pointer into the server's memo file, and the
  // image has just that file's header. The text therefore comes from memoText(), which also sees
  // texts assigned but not yet written.
  if (!fieldInfo(index).isMemo()) return d_.table->fieldValue(index);
  std::string text;
  memoText(d_, index, text);
  return Value::character(std::move(text));
}
std::uint32_t RemoteRecord::recordNumber() const {
  return d_.remote->recno;
}
bool RemoteRecord::deleted() const {
  return d_.table->deleted();
}
CodePageId RemoteRecord::codePage() const {
  return d_.table->codePage();
}

// Connection

int connect(CODE4St* cb, const char* server, const char* processId, const char* user,
            const char* password) {
  // Only a live link stands in the way. A lost one may be replaced, and it stays in place until
  // the new login has succeeded.
  if (cb->remote && !cb->remote->lost()) return r4connected;
  const std::string id = server ? server : "";
  const auto address = resolveServerId(id);
  if (!address) return compat4::report(cb, e4connect, "unknown server id " + id);
  std::string detail;
  std::unique_ptr<RemoteLink> link;
  const int rc = RemoteLink::open(*address, user ? user : "", processId ? processId : "",
                                  password ? password : "", link, detail);
  if (rc != 0) return compat4::report(cb, rc, detail);
  cb->remote = std::move(link);
  return r4success;
}

int unlockAll(CODE4St* cb) {
  int result = r4success;
  for (auto& d : cb->dataList)
    if (d->remote) {
      // A failure does not stop the loop: the other tables are still unlocked, and the first
      // negative code is returned.
      const int rc = unlock(*d);
      if (rc < 0 && result == r4success) result = rc;
    }
  return result;
}

// Tables

DATA4St* open(CODE4St* cb, const char* name) {
  std::string body;
  // Handle 0, as there is no table yet. Any non-zero code gives null, including a quiet one for
  // which no error was reported.
  const int rc = call(cb, Op::Open, 0, Writer().bytes(name).data(), body, false);
  if (rc != 0) return nullptr;
  return adoptAnswer(cb, body);
}

DATA4St* create(CODE4St* cb, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags) {
  Writer w;
  w.bytes(name);
  std::uint32_t n = 0;
  for (const FIELD4INFO* f = fields; f->name != nullptr; ++f) ++n;
  w.u32(n);
  for (const FIELD4INFO* f = fields; f->name != nullptr; ++f)
    w.bytes(f->name)
        .u8(static_cast<std::uint8_t>(f->type))
        .u32(f->len)
        .u32(f->dec)
        .u8(f->nulls != 0);
  putTags(w, tags);
  std::string body;
  if (call(cb, Op::Create, 0, w.data(), body, true) != 0) return nullptr;
  return adoptAnswer(cb, body);
}

int close(DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  // An append that was started but not finished is not written. For any other change the write is
  // tried first, and the table is closed on the server even if that write fails.
  int rc = r.appending ? 0 : leave(d);
  if (linkOf(d).lost()) return rc;
  std::string body;
  const int closed = call(d, Op::Close, {}, body, true);
  // The write's error comes before the close's, because it tells the caller that data was not
  // stored.
  return rc != 0 ? rc : closed;
}

void dropImage(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

// Direction 0 matches no skip, so the steps of this answer never serve as read-ahead.
int go(DATA4St& d, std::uint32_t recno) {
  Writer w;
  w.u32(recno);
  return positioning(d, Op::Go, w, 0, false);
}

int top(DATA4St& d) {
  // The walk's direction is 1 here and -1 in bottom(), so skipping on from either end can start
  // from the steps that came with the answer.
  Writer w;
  putTag(w, selectedTag(d)).u32(kFirstAhead);
  return positioning(d, Op::Top, w, 1, true);
}

int bottom(DATA4St& d) {
  Writer w;
  putTag(w, selectedTag(d)).u32(kFirstAhead);
  return positioning(d, Op::Bottom, w, -1, true);
}

int skip(DATA4St& d, long n) {
  RemoteTable& r = remoteOf(d);
  if (int rc = leave(d); rc != 0) return rc;
  // Only single steps use the read-ahead. skip(5) always asks the server, and asks for no steps in
  // advance.
  const bool walk = n == 1 || n == -1;
  if (walk && !r.ahead.empty() && r.aheadDirection == n && r.aheadChanges == linkOf(d).changes() &&
      r.aheadTag == selectedTag(d)) {
    Step s = std::move(r.ahead.front());
    r.ahead.pop_front();
    loadImage(d, s);
    if (r.ahead.empty()) {
      // Limits a batch by size as well as by number. For records of 1000 bytes, 262144 / 1000
      // gives 262, so batches grow 8, 16, 32, 64, 128, 256, 262. For 100-byte records kMostAhead
      // is the lower limit. The floor of 1 keeps very wide records moving.
      const auto most =
          std::max<std::size_t>(1, kAheadBytes / static_cast<std::size_t>(d.table->recordWidth()));
      r.aheadSize =
          static_cast<std::uint32_t>(std::min<std::size_t>({r.aheadSize * 2u, kMostAhead, most}));
    }
    // The code the server gave for this very step, so running into an end of the file looks the
    // same as with a request of its own.
    return s.rc;
  }
  if (r.aheadSize == 0) r.aheadSize = kFirstAhead;
  Writer w;
  putTag(w, selectedTag(d));
  // Read after leave(), which may have written the record and taken over the position from the
  // answer.
  putFrom(w, r).i32(static_cast<std::int32_t>(n)).u32(walk ? r.aheadSize : 0);
  std::string body;
  const int rc = call(d, Op::Skip, w.data(), body, false);
  return positioned(d, rc, body, n);
}

int goEof(DATA4St& d) {
  Writer w;
  return positioning(d, Op::GoEof, w, 0, false);
}

int seek(DATA4St& d, SeekKind kind, std::string_view key) {
  Writer w;
  putTag(w, selectedTag(d)).u8(static_cast<std::uint8_t>(kind)).bytes(key);
  return positioning(d, Op::Seek, w, 0, true);
}

// Asks without leave(): the record does not move, and unsaved changes stay in the buffer. A
// non-zero code gives 0.0.
double position(DATA4St& d) {
  Writer w;
  putTag(w, selectedTag(d));
  putFrom(w, remoteOf(d));
  std::string body;
  if (call(d, Op::Position, w.data(), body, false) != 0) return 0.0;
  Reader in(body);
  return in.f64();
}

int positionSet(DATA4St& d, double fraction) {
  Writer w;
  putTag(w, selectedTag(d)).f64(fraction);
  return positioning(d, Op::PositionSet, w, 0, false);
}

// The count must come from the server, as the image has no records. A negative code gives 0, so
// the result alone does not tell a failure from an empty table.
long recordCount(DATA4St& d) {
  std::string body;
  const int rc = call(d, Op::RecCount, {}, body, false);
  if (rc < 0) return 0;
  Reader in(body);
  return static_cast<long>(in.u32());
}

// Prepares a blank record locally and sends nothing; the server hears of it in append(). Until
// then the record number is 0, and a move or a close drops the new record.
int appendStart(DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  if (int rc = leave(d); rc != 0) return rc;
  d.table->blank();
  // The first byte of a DBF record is its deletion mark, and a space means not deleted.
  d.table->recordBuffer()[0] = ' ';
  d.table->setChanged(false);
  r.appending = true;
  r.ahead.clear();
  r.recno = 0;
  r.eof = r.bof = false;
  r.memos.clear();
  r.memoCache.clear();
  return r4success;
}

// A write or append the server refused leaves the buffer as it is, still
// changed, as a local one does.
int written(DATA4St& d, int rc, const std::string& body) {
  // loadImage() does not run on this path, so unsaved memo texts survive too and the same write
  // can be tried again.
  if (rc != 0) {
    remoteOf(d).ahead.clear();
    return rc;
  }
  return positioned(d, rc, body, 0);
}

int append(DATA4St& d) {
  if (!remoteOf(d).appending)
    return compat4::report(d.codeBase, e4append,
                           "append without appendStart on " + remoteOf(d).path);
  Writer w;
  putImage(w, d);
  std::string body;
  const int rc = call(d, Op::Append, w.data(), body, true);
  // Cleared only on success: after a refusal the record is still a new one, and write() goes on
  // sending it as an append.
  if (rc == 0) remoteOf(d).appending = false;
  return written(d, rc, body);
}

int appendBlank(DATA4St& d) {
  if (int rc = appendStart(d); rc != 0) return rc;
  return append(d);
}

int write(DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  // A record that was started but not appended has no number yet, so writing it means appending
  // it.
  if (r.appending) return append(d);
  Writer w;
  w.u32(r.recno);
  putImage(w, d);
  std::string body;
  const int rc = call(d, Op::Write, w.data(), body, true);
  return written(d, rc, body);
}

int flush(DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  // A started append is left alone: flush stores changes to an existing record but does not
  // complete a new one.
  if (!r.appending && d.table->changed() && !r.eof && r.recno >= 1)
    if (int rc = write(d); rc != 0) return rc;
  std::string body;
  return call(d, Op::Flush, {}, body, true);
}

// Does not call leave(): the server's copy replaces the buffer, and unsaved changes, memo texts
// and a started append are given up. Callers that want to keep them must write first.
int refresh(DATA4St& d) {
  RemoteTable& r = remoteOf(d);
  r.appending = false;
  Writer w;
  putFrom(w, r);
  std::string body;
  const int rc = call(d, Op::Refresh, w.data(), body, true);
  return positioned(d, rc, body, 0);
}

namespace {

// For requests whose answer has no record to load. With writeFirst a changed record is stored
// beforehand; unlock() needs this so that the write still happens under the lock.
int simple(DATA4St& d, Op op, const Writer& args, bool writeFirst) {
  if (writeFirst) {
    RemoteTable& r = remoteOf(d);
    if (!r.appending && d.table->changed() && !r.eof && r.recno >= 1)
      if (int rc = write(d); rc != 0) return rc;
  }
  std::string body;
  return call(d, op, args.data(), body, true);
}

// Maintenance moves the server's table: the image follows.
int rebuilding(DATA4St& d, Op op, const Writer& args) {
  // The current record is written before the server rebuilds. The answer then gives the record to
  // stand on, since its number may have changed.
  if (int rc = leave(d); rc != 0) return rc;
  std::string body;
  const int rc = call(d, op, args.data(), body, true);
  return positioned(d, rc, body, 0);
}

}  // namespace

namespace {

// Another client may have written the current record before the lock was
// granted, and a read-ahead copy is older still: read it again, as a local
// lock does, unless this client is changing it.
int reloadLocked(DATA4St& d, int rc, std::uint32_t recno) {
  const RemoteTable& r = remoteOf(d);
  if (rc != 0 || r.eof || r.appending || d.table->changed()) return rc;
  // A recno of 0 means the whole table was locked, so any current record is read again. Otherwise
  // only the locked record counts: lock(7) reloads while standing on 7, but lock(3) there leaves
  // the buffer alone.
  if (recno != 0 ? r.recno != recno : r.recno < 1) return rc;
  return refresh(d);
}

}  // namespace

int lock(DATA4St& d, std::uint32_t recno) {
  Writer w;
  w.u32(recno);
  return reloadLocked(d, simple(d, Op::Lock, w, false), recno);
}

int lockAll(DATA4St& d) {
  return reloadLocked(d, simple(d, Op::LockAll, Writer(), false), 0);
}

int lockAppend(DATA4St& d) {
  return simple(d, Op::LockAppend, Writer(), false);
}

int unlock(DATA4St& d) {
  // With the link gone there is nothing to ask, and this counts as success. unlockAll() thus
  // reports no error for such tables.
  if (linkOf(d).lost()) return r4success;
  return simple(d, Op::Unlock, Writer(), true);
}

int pack(DATA4St& d) {
  return rebuilding(d, Op::Pack, Writer());
}

int zap(DATA4St& d, long first, long last) {
  Writer w;
  w.u32(static_cast<std::uint32_t>(first)).u32(static_cast<std::uint32_t>(last));
  return rebuilding(d, Op::Zap, w);
}

int memoCompress(DATA4St& d) {
  return rebuilding(d, Op::MemoCompress, Writer());
}

int reindex(DATA4St& d) {
  return rebuilding(d, Op::Reindex, Writer());
}

// Memos

int memoText(DATA4St& d, int field, std::string& out) {
  // Looks in three places, nearest first: a text assigned but not yet written, the cache of this
  // record's memos, then the server. The first must win, because the pointer in the buffer still
  // leads to the old text.
  RemoteTable& r = remoteOf(d);
  out.clear();
  if (auto it = r.memos.find(field); it != r.memos.end()) {
    out = it->second;
    return 0;
  }
  const FieldInfo& f = d.table->fieldInfo(field);
  std::uint32_t block = 0;
  if (!fieldcodec::memoBlock(f, d.table->recordBuffer() + f.offset, block))
    return compat4::report(d.codeBase, e4memoCorrupt,
                           "damaged memo pointer in field " + f.name + " of record " +
                               std::to_string(r.recno) + " of " + r.path);
  // Block 0 means that the field has no memo; out is already empty.
  if (block == 0) return 0;
  if (auto it = r.memoCache.find(block); it != r.memoCache.end()) {
    out = it->second;
    return 0;
  }
  std::string body;
  Writer w;
  w.u32(block);
  // Asked without dropping the read-ahead: a memo read changes nothing.
  const int rc = call(d.codeBase, Op::Memo, r.handle, w.data(), body, false);
  if (rc < 0) return rc;
  Reader in(body);
  out = in.bytes();
  // Stored only after a successful answer, so a failed read is asked again next time. Moving to
  // another record empties the cache.
  r.memoCache[block] = out;
  return 0;
}

// Keeps the text aside until the record is written. The pointer in the buffer is not touched;
// putImage() sends the text and the server's answer brings the new record.
int assignMemo(DATA4St& d, int field, std::string_view text) {
  remoteOf(d).memos[field] = std::string(text);
  const FieldInfo& f = d.table->fieldInfo(field);
  // An assigned text, even an empty one, is a value, so the field's null mark is taken away.
  if (const FieldInfo* flags = d.table->nullFlags(); flags && f.nullable())
    fieldcodec::setNullBit(*flags, f.nullBit, false, d.table->recordBuffer());
  // Without this mark leave() would see an unchanged record and the text would be lost at the next
  // move.
  d.table->setChanged(true);
  return 0;
}

// Index files

namespace {

// Turns the server's description of an index file into a local one. Null can mean a refused
// request, a damaged answer or a file without tags; only the damaged answer is reported here.
IndexFile* indexAnswer(DATA4St& d, int rc, const std::string& body) {
  if (rc != 0) return nullptr;
  Reader in(body);
  const FileDescription f = readFile(in);
  if (!in.good()) {
    compat4::report(d.codeBase, e4index, "the server's answer about an index file is damaged");
    return nullptr;
  }
  return imageIndex(d, f);
}

}  // namespace

IndexFile* indexOpen(DATA4St& d, const char* name) {
  std::string body;
  // Sent as no change, since opening an index alters no record and read-ahead stays usable.
  // indexCreate() counts as a change.
  const int rc = call(d, Op::IndexOpen, Writer().bytes(name ? name : "").data(), body, false);
  return indexAnswer(d, rc, body);
}

IndexFile* indexCreate(DATA4St& d, const char* name, const TAG4INFO* tags) {
  Writer w;
  w.bytes(name ? name : "");
  putTags(w, tags);
  std::string body;
  const int rc = call(d, Op::IndexCreate, w.data(), body, true);
  return indexAnswer(d, rc, body);
}

int indexClose(DATA4St& d, IndexFile* file) {
  RemoteTable& r = remoteOf(d);
  std::string body;
  const int rc = call(d, Op::IndexClose, Writer().bytes(indexPath(d, file)).data(), body, true);
  // The order matters: the server's path is looked up through this entry for the request above,
  // and the entry must go before the local file it points to is closed. Both happen even if the
  // server refused.
  r.indexPaths.erase(file);
  const int local = d.core->close(file);
  return rc != 0 ? rc : local;
}

int indexReindex(DATA4St& d, IndexFile* file) {
  std::string body;
  return call(d, Op::IndexReindex, Writer().bytes(indexPath(d, file)).data(), body, true);
}

// The reference points into the table's map and holds until that file's entry is erased. A file
// that is not in the map gives an empty path, not an error.
const std::string& indexPath(DATA4St& d, const IndexFile* file) {
  static const std::string none;
  const auto& paths = remoteOf(d).indexPaths;
  const auto it = paths.find(file);
  return it == paths.end() ? none : it->second;
}

}  // namespace xb::remote
