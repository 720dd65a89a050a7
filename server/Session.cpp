/*
 * Serves one client over its socket: a login in which both sides prove they know the key, then one
 * answer per request frame until the connection ends. run() receives the frames, serve() reads the
 * common head and wraps the answer, and dispatch() carries out the operation on a table found by
 * its handle. The session has its own CODE4, whose error code and errorText_ are cleared before a
 * request and collected after it. Moves can send further records along, so the server's position
 * may run ahead of the client's; requests that depend on the position therefore carry it with
 * them.
 */
#include "Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "compat/Core4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"
#include "compat/Index4Core.h"
#include "xbase/Codes.h"
#include "xbase/IndexFile.h"
#include "xbase/IndexTag.h"
#include "xbase/MemoFile.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xbsrv {

namespace rm = xb::remote;
using rm::Op;
using rm::Reader;
using rm::Writer;

namespace {

// The first bytes of a file as they are now (the table's header may change
// under other writers: only its record count does, which the client drops).
std::string readHead(const std::string& path, std::size_t n) {
  std::string out(n, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened gives an empty string, and one shorter than n gives just the
  // bytes it has.
  if (fd < 0) return {};
  const ssize_t got = pread(fd, out.data(), n, 0);
  ::close(fd);
  out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return out;
}

// The record goes out raw, without a length, so the reader of the answer must know the record
// width from the table's description.
void putStep(Writer& w, DATA4* d, int rc) {
  const std::uint8_t flags =
      static_cast<std::uint8_t>((d4eof(d) ? rm::kStepEof : 0) | (d4bof(d) ? rm::kStepBof : 0));
  w.i32(rc).u32(static_cast<std::uint32_t>(d4recNo(d))).u8(flags);
  w.raw(std::string_view(d4record(d), d4recWidth(d)));
}

// One step, or the step and the records that follow it in `direction`.
void putSteps(Writer& w, DATA4* d, int rc, long direction, std::uint32_t ahead, CODE4* cb,
              std::string& errorText) {
  std::vector<std::string> more;
  // Gathered apart because the count, known only after the walk, goes out before the steps.
  Writer steps;
  putStep(steps, d, rc);
  std::uint32_t n = 1;
  // With ahead 3 this sends up to four steps: the move itself and three more. A positive code such
  // as end of file is still sent as a step and then ends the loop.
  while (rc == 0 && direction != 0 && n <= ahead) {
    rc = d4skip(d, direction);
    if (rc < 0) {
      // Not the client's error yet: it meets it when it gets there.
      code4errorCode(cb, 0);
      errorText.clear();
      break;
    }
    putStep(steps, d, rc);
    ++n;
  }
  w.u32(n).raw(steps.data());
}

void selectTag(DATA4* d, Reader& in) {
  // Both strings are read even when the file name is empty, so that the fields after them are
  // found at the right place.
  const std::string file = in.bytes();
  const std::string name = in.bytes();
  TAG4* tag = nullptr;
  if (!file.empty())
    if (INDEX4* index = d4index(d, file.c_str())) tag = i4tag(index, name.c_str());
  d4tagSelect(d, tag);
}

// Where the client stands: the walk goes on from there.
int placeAt(DATA4* d, Reader& in) {
  const std::uint32_t recno = in.u32();
  const std::uint8_t flags = in.u8();
  // The end-of-file flag goes before the record number. With neither a flag nor a number the table
  // stays where it is and the result is 0.
  if (flags & rm::kStepEof) return d4goEof(d);
  if (recno >= 1) return d4go(d, static_cast<long>(recno));
  return 0;
}

// The client's record image and its assigned memos into the buffer.
bool takeImage(DATA4* d, Reader& in) {
  const std::string_view image = in.raw(d4recWidth(d));
  const std::uint32_t memos = in.u32();
  // Checked before the copy, so a frame that ends too early does not touch the record buffer.
  if (!in.good()) return false;
  std::memcpy(d4record(d), image.data(), image.size());
  // The copy goes past the field functions, so the buffer has to be marked as changed by hand for
  // the write that follows.
  d4changed(d, 1);
  for (std::uint32_t i = 0; i < memos; ++i) {
    const std::uint32_t field = in.u32();
    const std::string text = in.bytes();
    // The field number comes from the client and is checked before it is used as an index.
    if (!in.good() || field >= d->fields.size()) return false;
    f4memoAssignN(d->fields[field].get(), text.data(), static_cast<unsigned>(text.size()));
  }
  return true;
}

std::vector<TAG4INFO> readTags(Reader& in, std::vector<std::string>& texts) {
  const std::uint32_t n = in.u32();
  // The tags point into these strings, so the vector must not reallocate while it fills: moving a
  // short string moves its characters too. Three strings per tag are reserved, 6 for two tags, and
  // texts must live as long as the tags are used.
  texts.reserve(static_cast<std::size_t>(n) * 3);
  std::vector<TAG4INFO> tags;
  for (std::uint32_t i = 0; i < n && in.good(); ++i) {
    texts.push_back(in.bytes());
    char* name = texts.back().data();
    texts.push_back(in.bytes());
    const char* expression = texts.back().c_str();
    texts.push_back(in.bytes());
    const char* filter = texts.back().empty() ? nullptr : texts.back().c_str();
    const short unique = static_cast<short>(in.i32());
    const auto descending = static_cast<unsigned short>(in.i32());
    tags.push_back(TAG4INFO{name, expression, filter, unique, descending});
  }
  // The entry with a null name ends the list, so the result has one element more than there are
  // tags.
  tags.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
  return tags;
}

void describeFile(Writer& w, DATA4* d, const xb::IndexFile& file) {
  // The flag after the path marks the table's production index.
  w.bytes(file.path()).u8(&file == d->core->production() ? 1 : 0);
  w.u32(static_cast<std::uint32_t>(file.tags().size()));
  for (const auto& tag : file.tags()) {
    const xb::TagDescription t = tag->description();
    w.bytes(t.name).bytes(t.expression).bytes(t.filter).i32(t.unique).i32(t.descending);
  }
}

}  // namespace

Session::Session(int fd, std::string peer, const ServerContext& context)
    : fd_(fd), peer_(std::move(peer)), context_(context), cb_(code4initP()) {
  // Keeps the text of the latest error for serve() to send. The callback holds this, so the engine
  // must be done before the session goes.
  cb_->engine.onError = [this](int, const std::string& text) { errorText_ = text; };
  code4errOff(cb_, 1);
}

Session::~Session() {
  const std::size_t open = tables_.size();
  // Closes whatever the client left open, so a broken connection needs no Close requests.
  code4initUndo(cb_);
  ::close(fd_);
  // user_ is filled only by a successful login, so a refused client gets no line about leaving.
  if (!user_.empty())
    context_.log("client " + peer_ + " (" + user_ + ") left; " + std::to_string(open) +
                 " table(s) closed, its locks released");
}

void Session::run() {
  if (!login()) return;
  std::string frame;
  // A failed receive ends the session quietly; the destructor then does the cleaning up.
  while (rm::receiveFrame(fd_, frame))
    if (!serve(frame)) {
      context_.log("client " + peer_ + " sent a damaged request; disconnected");
      return;
    }
}

// The server sends its salt and nonce first; the client answers with its user, process id, own
// nonce and proof. Both proofs cover the two nonces, the user and the process id, and differ in
// the side they name. No request is served before this returns true.
bool Session::login() {
  const std::string nonce = rm::randomBytes(rm::kNonceBytes);
  Writer hello;
  hello.bytes(rm::kMagic).u32(rm::kVersion).bytes(context_.salt).bytes(nonce);
  std::string frame;
  if (!rm::sendFrame(fd_, hello.data()) || !rm::receiveFrame(fd_, frame)) return false;
  Reader in(frame);
  const std::string user = in.bytes();
  const std::string processId = in.bytes();
  const std::string clientNonce = in.bytes();
  const std::string proof = in.bytes();
  const bool ok = in.good() && clientNonce.size() == rm::kNonceBytes &&
                  rm::sameProof(proof, rm::loginProof(context_.key, rm::Side::Client, nonce,
                                                      clientNonce, user, processId));
  Writer answer;
  if (!ok) {
    context_.log("login refused for " + peer_ + " (user \"" + user + "\")");
    // The refusal has the same layout as the acceptance, a code and a proof, with the proof left
    // empty.
    answer.i32(xb::e4refused).bytes("");
    rm::sendFrame(fd_, answer.data());
    return false;
  }
  answer.i32(0).bytes(
      rm::loginProof(context_.key, rm::Side::Server, nonce, clientNonce, user, processId));
  if (!rm::sendFrame(fd_, answer.data())) return false;
  // An empty name is replaced because the destructor takes an empty user_ for a login that never
  // happened.
  user_ = user.empty() ? "no user" : user;
  context_.log("client " + peer_ + " logged in as " + user_ + ", process " + processId);
  return true;
}

void Session::applySettings(Reader& in) {
  std::int32_t v[rm::kSettingCount];
  // All the values are read, including the two not used below, so that the request's own fields
  // start at the right place.
  for (auto& x : v) x = in.i32();
  CODE4& c = *cb_;
  c.compatibility = v[0];
  c.accessMode = v[1];
  c.autoOpen = v[2];
  c.safety = v[3];
  c.readOnly = v[4];
  // v[5], v[6]: the client waits for locks itself; here each is tried once
  // so that a waiting client never holds up the server.
  c.errOpen = v[7];
  c.errCreate = v[8];
  c.errFieldName = v[9];
  c.errExpr = v[10];
  c.errTagName = v[11];
  c.errGo = v[12];
  c.errSkip = v[13];
  c.errDefaultUnique = v[14];
  c.memSizeBlock = v[15];
}

bool Session::serve(const std::string& frame) {
  Reader in(frame);
  const auto op = static_cast<Op>(in.u8());
  const std::uint32_t handle = in.u32();
  // Settings come only when the flag is set; otherwise those of an earlier request stay in force.
  if (in.u8() != 0) applySettings(in);
  // Set for each request after the settings, so one lock attempt without delay holds whatever the
  // client sent.
  cb_->lockAttempts = 1;
  cb_->lockDelay = 0;
  if (!in.good()) return false;
  errorText_.clear();
  code4errorCode(cb_, 0);
  Writer body;
  // The body is built apart because the result and error codes go before it in the answer. The
  // handle is looked up again afterwards, as a Close has removed it by then.
  const int rc = dispatch(op, handle, in, body);
  // A refused write leaves the buffer changed; the client keeps its own
  // copy, and this one must not reach the file on the next move.
  if (const auto it = tables_.find(handle); it != tables_.end() && d4changed(it->second, -1))
    d4changed(it->second, 0);
  // Checked a second time because dispatch() reads the operation's own fields, which may be cut
  // short as well.
  if (!in.good()) return false;
  // Fetches the error code and resets it in one call.
  const int error = code4errorCode(cb_, 0);
  Writer answer;
  // The result and the error are separate: reaching the end of file gives a nonzero rc with no
  // error, and then the text stays empty.
  answer.i32(rc).i32(error).bytes(error < 0 ? errorText_ : std::string());
  answer.raw(body.data());
  return rm::sendFrame(fd_, answer.data());
}

int Session::refuse(int code, const std::string& why) {
  return compat4::report(cb_, code, why);
}

int Session::adopt(DATA4* d, Writer& out) {
  // The counter moves on with each table and Close gives no number back, so a late request for a
  // closed table does not land on the one opened next.
  const std::uint32_t handle = next_++;
  tables_[handle] = d;
  describe(handle, d, out);
  return 0;
}

void Session::describe(std::uint32_t handle, DATA4* d, Writer& out) {
  const xb::Table& t = *d->table;
  out.u32(handle).bytes(t.path());
  // Sends the header bytes as they stand in the file, followed by the memo file's header, or an
  // empty string for a table without memos.
  out.bytes(readHead(t.path(), static_cast<std::size_t>(t.headerLength())));
  out.bytes(t.memoPath().empty() ? std::string() : readHead(t.memoPath(), xb::memoheader::kSize));
  out.bytes(t.memoPath());
  out.u32(static_cast<std::uint32_t>(d->core->files().size()));
  for (const auto& file : d->core->files()) describeFile(out, d, *file);
  const xb::IndexTag* selected = d->core->selected();
  out.bytes(selected ? selected->file().path() : "").bytes(selected ? selected->name() : "");
}

int Session::open(Reader& in, Writer& out) {
  const std::string name = in.bytes();
  std::string why;
  const auto path = context_.data.resolve(name, ".dbf", why);
  if (!path) return refuse(xb::e4open, why);
  DATA4* d = d4open(cb_, path->c_str());
  if (d == nullptr) {
    // r4check reads the code without resetting it, so serve() can still send it. If none was set,
    // e4open keeps the failure from looking like success.
    const int code = code4errorCode(cb_, r4check);
    return code != 0 ? code : xb::e4open;
  }
  return adopt(d, out);
}

int Session::create(Reader& in, Writer& out) {
  const std::string name = in.bytes();
  std::vector<std::string> names;
  std::vector<FIELD4INFO> fields;
  const std::uint32_t n = in.u32();
  // The field entries point into names, so room for all of them is made first; a reallocation
  // would leave those pointers dangling.
  names.reserve(n);
  for (std::uint32_t i = 0; i < n && in.good(); ++i) {
    names.push_back(in.bytes());
    const short type = in.u8();
    const auto len = static_cast<unsigned short>(in.u32());
    const auto dec = static_cast<unsigned short>(in.u32());
    const unsigned short nulls = in.u8();
    fields.push_back(FIELD4INFO{names.back().data(), type, len, dec, nulls});
  }
  fields.push_back(FIELD4INFO{nullptr, 0, 0, 0, 0});
  std::vector<std::string> texts;
  const std::vector<TAG4INFO> tags = readTags(in, texts);
  // A damaged request stops here, before any file is created.
  if (!in.good()) return xb::e4parm;
  std::string why;
  const auto path = context_.data.resolve(name, "", why);
  if (!path) return refuse(xb::e4create, why);
  // The end entry is always in tags, so a size of 1 means no tags and a null pointer is passed
  // instead.
  DATA4* d = d4create(cb_, path->c_str(), fields.data(), tags.size() > 1 ? tags.data() : nullptr);
  if (d == nullptr) {
    const int code = code4errorCode(cb_, r4check);
    return code != 0 ? code : xb::e4create;
  }
  return adopt(d, out);
}

int Session::dispatch(Op op, std::uint32_t handle, Reader& in, Writer& out) {
  // Open and Create come before the lookup because they have no table yet; they make the handle.
  if (op == Op::Open) return open(in, out);
  if (op == Op::Create) return create(in, out);
  const auto it = tables_.find(handle);
  if (it == tables_.end()) return refuse(xb::e4parm, "no open table " + std::to_string(handle));
  DATA4* d = it->second;
  int rc = 0;
  switch (op) {
    case Op::Close:
      // Erased before closing, so the lookup in serve() after the request cannot find a pointer to
      // a closed table.
      tables_.erase(it);
      return d4close(d);
    case Op::Go: {
      rc = d4go(d, static_cast<long>(in.u32()));
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::Top:
    case Op::Bottom: {
      selectTag(d, in);
      const std::uint32_t ahead = in.u32();
      rc = op == Op::Top ? d4top(d) : d4bottom(d);
      // The records sent along lead away from the end just reached: forward from the top, backward
      // from the bottom.
      putSteps(out, d, rc, op == Op::Top ? 1 : -1, ahead, cb_, errorText_);
      return rc;
    }
    case Op::Skip: {
      selectTag(d, in);
      // Goes back to the client's own position first, since an earlier look-ahead may have left
      // the table further on.
      rc = placeAt(d, in);
      const long n = in.i32();
      const std::uint32_t ahead = in.u32();
      // End of file is a valid start too: a skip of -1 from there goes back into the table.
      if (rc == 0 || rc == r4eof) rc = d4skip(d, n);
      putSteps(out, d, rc, n > 0 ? 1 : -1, ahead, cb_, errorText_);
      return rc;
    }
    case Op::Seek: {
      selectTag(d, in);
      const auto kind = static_cast<rm::SeekKind>(in.u8());
      const std::string key = in.bytes();
      // A number travels as the raw bytes of a double, so both sides must use the same byte order;
      // the copy avoids reading it at an unaligned address.
      if (kind == rm::SeekKind::Number && key.size() == sizeof(double)) {
        double v = 0;
        std::memcpy(&v, key.data(), sizeof v);
        rc = d4seekDouble(d, v);
      } else if (kind == rm::SeekKind::Bytes) {
        // Passes the length, so a key with zero bytes in it is used whole, where the plain text
        // search below ends at the first one.
        rc = d4seekN(d, key.data(), static_cast<short>(key.size()));
      } else {
        rc = d4seek(d, key.c_str());
      }
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::GoEof:
      rc = d4goEof(d);
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    case Op::Position: {
      selectTag(d, in);
      placeAt(d, in);
      out.f64(d4position(d));
      return 0;
    }
    case Op::PositionSet: {
      selectTag(d, in);
      rc = d4positionSet(d, in.f64());
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::RecCount:
      out.u32(static_cast<std::uint32_t>(d4recCount(d)));
      return 0;
    case Op::Write: {
      const std::uint32_t recno = in.u32();
      // The move comes before the image is taken, because it loads the record into the same
      // buffer. If it fails, the image is left unread and the answer carries the code.
      rc = d4go(d, static_cast<long>(recno));
      if (rc == 0) {
        if (!takeImage(d, in)) return xb::e4parm;
        rc = d4write(d, -1);
      }
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::Append: {
      rc = d4appendStart(d, 0);
      if (rc == 0) {
        // The image needs the blank record started above; a damaged one returns before anything is
        // appended.
        if (!takeImage(d, in)) return xb::e4parm;
        rc = d4append(d);
      }
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::Lock:
      return d4lock(d, static_cast<long>(in.u32()));
    case Op::LockAll:
      return d4lockAll(d);
    case Op::LockAppend:
      return d4lockAppend(d);
    case Op::Unlock:
      return d4unlock(d);
    case Op::Pack:
    case Op::Zap:
    case Op::MemoCompress:
    case Op::Reindex: {
      if (op == Op::Pack) rc = d4pack(d);
      if (op == Op::MemoCompress) rc = d4memoCompress(d);
      if (op == Op::Reindex) rc = d4reindex(d);
      if (op == Op::Zap) {
        const long first = in.u32();
        const long last = in.u32();
        rc = d4zap(d, first, last);
      }
      // These operations can renumber or remove records, so the answer brings the current record
      // afresh.
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::Flush:
      return d4flush(d);
    case Op::Refresh: {
      rc = placeAt(d, in);
      // A client at the end of file has no record to refresh; it gets that position back.
      if (rc == 0) rc = d4refresh(d);
      putSteps(out, d, rc, 0, 0, cb_, errorText_);
      return rc;
    }
    case Op::Memo: {
      std::string text;
      rc = d->table->readMemo(in.u32(), text);
      // The memo is read straight from the table, past the d4 functions, so a failure has to be
      // reported here.
      if (rc < 0) compat4::report(cb_, rc, "memo of " + d->table->path());
      out.bytes(text);
      return rc;
    }
    case Op::IndexOpen:
    case Op::IndexCreate: {
      const std::string name = in.bytes();
      std::vector<std::string> texts;
      std::vector<TAG4INFO> tags;
      if (op == Op::IndexCreate) tags = readTags(in, texts);
      std::optional<std::string> path;
      // An empty name is allowed and passed on as a null pointer; resolve() would refuse it.
      if (!name.empty()) {
        std::string why;
        path = context_.data.resolve(name, "", why);
        if (!path) return refuse(xb::e4open, why);
      }
      INDEX4* index = op == Op::IndexOpen
                          ? i4open(d, path ? path->c_str() : nullptr)
                          : i4create(d, path ? path->c_str() : nullptr, tags.data());
      // As in open(), the code is read without resetting it, with e4index as the fallback.
      if (index == nullptr) {
        const int code = code4errorCode(cb_, r4check);
        return code != 0 ? code : xb::e4index;
      }
      describeFile(out, d, *index->file);
      return 0;
    }
    case Op::IndexClose:
    case Op::IndexReindex: {
      // This path is compared with the table's open index files and opens nothing, so it does not
      // go through resolve().
      const std::string path = in.bytes();
      INDEX4* index = d4index(d, path.c_str());
      if (index == nullptr) return refuse(xb::e4parm, "no open index file " + path);
      return op == Op::IndexClose ? i4close(index) : i4reindex(index);
    }
    // Already handled at the top; listed so that the switch names them too.
    case Op::Open:
    case Op::Create:
      break;
  }
  return refuse(xb::e4parm, "unknown request " + std::to_string(static_cast<int>(op)));
}

}  // namespace xbsrv
