/*
 * Runs HTTP and FTP requests through libcurl, one at a time, on two easy handles and one multi
 * handle. An operation checks its input, resets its easy handle, sets its options and calls
 * perform, which drives the transfer and leaves the reason text. The connect calls store the host,
 * server and logon that later requests build their URLs from, so they come first. Both file
 * transfers write under a temporary name and rename at the end. Failures raise a shared error flag
 * that stays up until TakeError, Close or FtpConnect clears it.
 */
#include "launcher/shell/net/NetSession.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "hublib/Messages.h"
#include "hublib/NumberText.h"
#include "launcher/shell/net/NetNames.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

// The process holds one session at a time.
bool sessionOpen = false;

// The local static runs libcurl's global set-up once, however many sessions follow, and its
// clean-up at program exit.
void initCurl() {
  struct Global {
    Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Global() { curl_global_cleanup(); }
  };
  static Global global;
}

constexpr std::int64_t kTransferBlock = 51200;
// The reachability answer is short; more is read and dropped.
constexpr std::size_t kAnswerKept = 255;

// Reports the full length even when part is dropped, because libcurl treats a smaller count as a
// write error and aborts. With 200 bytes kept and 100 arriving, 55 are appended and 100 returned.
std::size_t keepAnswer(char* data, std::size_t size, std::size_t n, void* out) {
  auto* answer = static_cast<std::string*>(out);
  const std::size_t length = size * n;
  if (answer->size() < kAnswerKept)
    answer->append(data, std::min(length, kAnswerKept - answer->size()));
  return length;
}

// Without a write function libcurl would print what it receives to standard output.
std::size_t discard(char*, std::size_t size, std::size_t n, void*) {
  return size * n;
}

// A short write, on a full disk for instance, returns fewer bytes than were offered, which makes
// libcurl fail the transfer.
std::size_t writeFile(char* data, std::size_t size, std::size_t n, void* file) {
  return std::fwrite(data, size, n, static_cast<FILE*>(file)) * size;
}

std::size_t readFile(char* data, std::size_t size, std::size_t n, void* file) {
  return std::fread(data, size, n, static_cast<FILE*>(file)) * size;
}

// A negative limit counts as zero; cut("ERR01", 3) gives "ERR".
std::string cut(const std::string& text, int maxLength) {
  return text.substr(0, static_cast<std::size_t>(std::max(maxLength, 0)));
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Each step of a path escaped for a URL, the slashes kept.
std::string escapePath(CURL* curl, const std::string& path) {
  std::string out;
  std::size_t start = 0;
  // "a b/c" becomes "a%20b/c": each step is escaped alone, since escaping the whole path would
  // turn its slashes into %2F.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const std::string step =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (char* e = curl_easy_escape(curl, step.c_str(), static_cast<int>(step.size()))) {
      out += e;
      curl_free(e);
    }
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

// libcurl copies each command's text but not the list itself, so this object must outlive the
// request that uses it.
struct CommandList {
  ~CommandList() { curl_slist_free_all(list); }
  void add(const std::string& c) { list = curl_slist_append(list, c.c_str()); }
  curl_slist* list = nullptr;
};

// A new file of a unique name beside the target.
FILE* reserveBeside(const fs::path& target, fs::path& made) {
  // For "a.txt" the pattern is ".a.txt.XXXXXX". Staying in the target's folder keeps the later
  // rename within one file system.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the final name into the pattern, so the path is taken from it only afterwards.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  made = pattern;
  return fdopen(fd, "wb");
}

}  // namespace

// The multi handle owns the connection pool, so keeping it for the whole session lets one request
// reuse the connection of the one before. The easy handles go first, the order libcurl asks for.
struct NetSession::Handles {
  Handles() : http(curl_easy_init()), ftp(curl_easy_init()), multi(curl_multi_init()) {}
  ~Handles() {
    curl_easy_cleanup(http);
    curl_easy_cleanup(ftp);
    curl_multi_cleanup(multi);
  }
  bool ok() const { return http && ftp && multi; }
  CURL* http;
  CURL* ftp;
  CURLM* multi;
};

NetSession::NetSession(WaitWatch* watch, ProgressMaker progress, Options options)
    : watch_(watch), makeProgress_(std::move(progress)), options_(std::move(options)) {
  // A second session gets no handles and starts with the error flag up; its operations then fail
  // on the missing handles.
  if (sessionOpen) {
    error_ = true;
    return;
  }
  initCurl();
  handles_ = std::make_unique<Handles>();
  if (!handles_->ok()) {
    handles_.reset();
    error_ = true;
    return;
  }
  sessionOpen = true;
  setTitle("TPV-WAIT");
}

NetSession::~NetSession() {
  Close();
}

void NetSession::setTitle(const std::string& utf8) {
  if (watch_) watch_->setTitle(utf8);
}

// The early return lets the destructor follow an explicit Close, and keeps a session that was
// refused at construction from releasing the slot of the one that is open.
int NetSession::Close() {
  if (!handles_) return 0;
  handles_.reset();
  sessionOpen = false;
  error_ = false;
  return 0;
}

int NetSession::TakeError() {
  const int e = error_ ? 1 : 0;
  error_ = false;
  return e;
}

int NetSession::fail() {
  error_ = true;
  return -1;
}

// Returns the CURLcode and sets the reason text, but leaves the error flag to the caller. The easy
// handle must have its URL and callbacks set already; only the options common to all requests are
// added here.
int NetSession::perform(void* easyHandle, Kind kind, Progress* progress, std::int64_t total) {
  CURL* easy = static_cast<CURL*>(easyHandle);
  CURLM* multi = handles_->multi;
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_multi_add_handle(multi, easy);
  std::optional<NetWaiter> waiter;
  waiter.emplace(watch_, progress, options_.timeout, static_cast<int>(kind));
  curl_off_t lastMoved = 0;
  CURLcode result = CURLE_OK;
  bool stopped = false;
  // Each round lets libcurl work, then waits for socket activity for at most one slice, so that a
  // cancel or time-out is noticed even when the server is silent.
  for (int running = 1;;) {
    curl_multi_perform(multi, &running);
    if (!running) break;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(NetWaiter::kSlice.count()), nullptr);
    curl_off_t down = 0, up = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
    if (down + up != lastMoved) {
      // Data moves: the time-out counts from the last of it.
      lastMoved = down + up;
      waiter.reset();
      waiter.emplace(watch_, progress, options_.timeout, static_cast<int>(kind));
      if (progress && total > 0) progress->setPos(1 + static_cast<int>(lastMoved / kTransferBlock));
    }
    const auto step = waiter->tick();
    if (step == NetWaiter::Step::Cancelled) {
      cancelled_ = true;
      result = CURLE_ABORTED_BY_CALLBACK;
    } else if (step == NetWaiter::Step::TimedOut) {
      result = CURLE_OPERATION_TIMEDOUT;
    }
    if (step != NetWaiter::Step::Go) {
      stopped = true;
      break;
    }
  }
  // A stopped transfer has no completion message, and its result was set above. For a finished one
  // the message must be read before the handle is removed, as removal discards it.
  if (!stopped) {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) result = m->data.result;
  }
  // Ends a transfer that is still running and frees the easy handle for the next request.
  curl_multi_remove_handle(multi, easy);
  reason_ = result == CURLE_OK ? std::string() : curl_easy_strerror(result);
  return result;
}

// Sends nothing: the host is kept, and HttpGet makes the connection. An error not yet taken makes
// the call fail.
int NetSession::HttpConnect(const std::string& host) {
  httpHost_ = host;
  if (error_ || !handles_ || host.empty() || !commandSafe(host) ||
      host.find_first_of("/\\@ ") != std::string::npos)
    return fail();
  return 0;
}

// On failure the error text, cut to maxLength, replaces the answer. With maxLength 0 the result is
// empty either way, and only errorText and the error flag tell.
std::string NetSession::HttpGet(const std::string& path, int maxLength) {
  std::string answer = maxLength != 0 ? cut("ERR", maxLength) : std::string();
  errorText_ = "     ";
  if (!handles_ || httpHost_.empty()) {
    errorText_ = "ERR00 pHttpConnect==NULL";
    error_ = true;
    return maxLength != 0 ? cut(errorText_, maxLength) : answer;
  }
  CURL* h = handles_->http;
  curl_easy_reset(h);
  const bool secure =
      httpHost_.size() > 4 && httpHost_.compare(httpHost_.size() - 4, 4, ":443") == 0;
  const std::string url = (secure ? "https://" : "http://") + httpHost_ +
                          (path.empty() || path[0] != '/' ? "/" : "") + path;
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  // Keeps a redirect from leading to another protocol; libcurl's own default would also follow one
  // to FTP.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "rkdSession");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepAnswer);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  if (perform(h, Kind::HttpSend, nullptr, 0) != CURLE_OK) {
    errorText_ = "ERR01";
    error_ = true;
  } else {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) {
      // The limit applies before trailing blanks go, so the answer can be shorter than maxLength.
      // It also can't exceed the 255 bytes keepAnswer holds.
      answer = rtrim(cut(body, maxLength));
    } else {
      if (status >= 400)
        hub::msg(0, {"QueryInfoStatusCode returned " + std::to_string(status) +
                     (status >= 500 ? " 2909" : " 2917")});
      errorText_ = "ERR AnaStatus fail!";
      error_ = true;
    }
  }
  if (errorText_ != "     " && maxLength != 0) answer = cut(errorText_, maxLength);
  return answer;
}

std::string NetSession::ftpUrl(const std::string& path) const {
  const std::string inFolder = ftpFolder_.empty() ? path : ftpFolder_ + "/" + path;
  return "ftp://" + ftpServer_ + "/" + escapePath(handles_->ftp, inFolder);
}

// The reset drops the options of the request before, so callers set NOBODY, UPLOAD or their own
// callbacks after this call. Open connections survive it, and libcurl copies the strings passed
// here.
void NetSession::prepareFtp(const std::string& path) {
  CURL* h = handles_->ftp;
  curl_easy_reset(h);
  curl_easy_setopt(h, CURLOPT_URL, ftpUrl(path).c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(h, CURLOPT_USERNAME, ftpUser_.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, ftpPassword_.c_str());
  // TLS when the server offers it; plain FTP for a server that knows nothing else.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  // The data connection goes to the server we talk to, whatever its PASV reply names.
  curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
}

int NetSession::FtpConnect(const std::string& server, const std::string& user,
                           const std::string& password) {
  ftpServer_ = server;
  ftpUser_ = user;
  ftpPassword_ = password;
  ftpFolder_.clear();
  // An earlier error fails this call and is cleared by it, so the next attempt can go through.
  if (error_ || !handles_) {
    error_ = false;
    return -1;
  }
  // A slash, "@" or blank would shift the host part of the URL; a line break in user or password
  // would end the logon command early.
  if (server.empty() || server.find_first_of("/\\@ ") != std::string::npos ||
      !commandSafe(server) || !commandSafe(user) || !commandSafe(password))
    return fail();
  prepareFtp("");
  // Logs on without fetching a directory listing.
  curl_easy_setopt(handles_->ftp, CURLOPT_NOBODY, 1L);
  return perform(handles_->ftp, Kind::FtpConnect, nullptr, 0) == CURLE_OK ? 0 : fail();
}

// Unlike the other calls this returns 1 for success and 0 for failure. The folder counts from the
// logon directory, not from the current one: "a" and then "b" ends in "b", not "a/b".
int NetSession::FtpChDir(const std::string& folder) {
  if (!handles_ || ftpServer_.empty() || folder.empty() || !folderSafe(folder)) {
    error_ = true;
    return 0;
  }
  const std::string previous = ftpFolder_;
  // ftpUrl puts the current folder before the path, so it must be empty while the new one is
  // tried. A failure puts the old one back.
  ftpFolder_.clear();
  prepareFtp(folder + "/");
  curl_easy_setopt(handles_->ftp, CURLOPT_NOBODY, 1L);
  if (perform(handles_->ftp, Kind::FtpChDir, nullptr, 0) != CURLE_OK) {
    ftpFolder_ = previous;
    error_ = true;
    return 0;
  }
  ftpFolder_ = folder;
  return 1;
}

std::unique_ptr<Progress> NetSession::transferProgress(std::int64_t size) {
  std::unique_ptr<Progress> progress;
  if (makeProgress_) progress = makeProgress_(kCaptionTransfer);
  if (progress) {
    // For 120,000 bytes the range is 1 to 3, and perform ends at 1 + 120000 / 51200 = 3. An
    // unknown size of -1 gives 1 to 2, and perform leaves the position alone.
    progress->setRange(1, static_cast<int>(std::max<std::int64_t>(size / kTransferBlock, 1)) + 1);
    progress->setStep(1);
    progress->setPos(1);
    progress->setText(progressText_);
  }
  return progress;
}

int NetSession::FtpGet(const std::string& remote, const std::filesystem::path& local) {
  if (!handles_ || ftpServer_.empty() || !nameSafe(remote)) return fail();
  progressText_ = remote + " ==> " + local.filename().string() + " ";
  // The size first: the file must be there, and all of it must come.
  prepareFtp(remote);
  curl_easy_setopt(handles_->ftp, CURLOPT_NOBODY, 1L);
  if (perform(handles_->ftp, Kind::FtpOpen, nullptr, 0) != CURLE_OK) return fail();
  // Stays negative when the server gives no size; the length check after the download is then
  // skipped.
  curl_off_t size = -1;
  curl_easy_getinfo(handles_->ftp, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);

  fs::path part;
  FILE* file = reserveBeside(local, part);
  if (!file) return fail();
  progressText_ += hub::pic_num(std::to_string(std::max<curl_off_t>(size, 0)), 0) + " Bytes";
  prepareFtp(remote);
  curl_easy_setopt(handles_->ftp, CURLOPT_WRITEFUNCTION, writeFile);
  curl_easy_setopt(handles_->ftp, CURLOPT_WRITEDATA, file);
  auto progress = transferProgress(size);
  const CURLcode code =
      static_cast<CURLcode>(perform(handles_->ftp, Kind::FtpRead, progress.get(), size));
  progress.reset();
  curl_off_t got = 0;
  curl_easy_getinfo(handles_->ftp, CURLINFO_SIZE_DOWNLOAD_T, &got);
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (code != CURLE_OK || !written || !closed || (size >= 0 && got != size)) {
    // After a good libcurl result the reason is empty, so a short count or a failed write gets its
    // text here.
    if (code == CURLE_OK) reason_ = "transfer incomplete";
    fs::remove(part);
    return fail();
  }
  std::error_code ec;
  // Replaces an existing file in one step, so a reader finds either the old file or the whole new
  // one.
  fs::rename(part, local, ec);
  if (ec) {
    fs::remove(part);
    return fail();
  }
  return 0;
}

int NetSession::FtpPut(const std::filesystem::path& local, const std::string& remote) {
  if (!handles_ || ftpServer_.empty() || !nameSafe(remote)) return fail();
  std::error_code ec;
  const auto size = static_cast<curl_off_t>(fs::file_size(local, ec));
  // Without a size the file isn't opened, because the size is announced to libcurl and compared
  // twice below.
  FILE* file = ec ? nullptr : std::fopen(local.c_str(), "rb");
  if (!file) return fail();
  progressText_ = local.filename().string() + " ==> " + remote + " " +
                  hub::pic_num(std::to_string(size), 0) + " Bytes";
  const std::string part = remote + ".part";
  prepareFtp(part);
  curl_easy_setopt(handles_->ftp, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handles_->ftp, CURLOPT_READFUNCTION, readFile);
  curl_easy_setopt(handles_->ftp, CURLOPT_READDATA, file);
  curl_easy_setopt(handles_->ftp, CURLOPT_INFILESIZE_LARGE, size);
  auto progress = transferProgress(size);
  bool ok = perform(handles_->ftp, Kind::FtpWrite, progress.get(), size) == CURLE_OK;
  progress.reset();
  std::fclose(file);
  curl_off_t sent = 0;
  curl_easy_getinfo(handles_->ftp, CURLINFO_SIZE_UPLOAD_T, &sent);
  // Catches a local file that became shorter while it was being sent.
  ok = ok && sent == size;
  if (ok) {
    // The server must hold every byte before the file takes its name.
    prepareFtp(part);
    curl_easy_setopt(handles_->ftp, CURLOPT_NOBODY, 1L);
    // A server that gives no size leaves this negative, and the count of bytes sent has to
    // suffice.
    curl_off_t held = -1;
    ok = perform(handles_->ftp, Kind::FtpOpen, nullptr, 0) == CURLE_OK &&
         curl_easy_getinfo(handles_->ftp, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &held) == CURLE_OK &&
         (held < 0 || held == size);
  }
  // Sent in the folder, once the request has gone there.
  CommandList commands;
  if (ok) {
    commands.add("RNFR " + part);
    commands.add("RNTO " + remote);
  } else {
    // The asterisk tells libcurl to carry on if the command fails, since the part file may never
    // have been created.
    commands.add("*DELE " + part);
  }
  // The clean-up request overwrites the reason, so that of the failed upload is saved and put back
  // afterwards.
  const std::string why = reason_;
  prepareFtp("");
  curl_easy_setopt(handles_->ftp, CURLOPT_NOBODY, 1L);
  // Post-transfer commands run after libcurl has changed to the folder, so the bare names refer to
  // files there.
  curl_easy_setopt(handles_->ftp, CURLOPT_POSTQUOTE, commands.list);
  const bool moved = perform(handles_->ftp, Kind::FtpOpen, nullptr, 0) == CURLE_OK;
  if (!ok) reason_ = why;
  // A rename the server refuses fails the whole call, even though the data arrived.
  return ok && moved ? 0 : fail();
}

}  // namespace launcher
