#pragma once
// The engine instance of the old interface: CODE4 for the C families, Code4
// for the class interface. The settings are plain members, as callers set
// them directly (cb.autoOpen = 0); they are handed to the core engine before
// every call that depends on them.
//
// Errors: a negative code stays pending until the caller resets it
// (code4errorCode(cb, 0) or cb.errorCode = 0). While it is pending, calls that
// open, create, move, read records or change data answer the pending code at
// once and do nothing, so that a caller who misses one error cannot go on
// writing on a table in an unknown state. Closing, unlocking, the settings and
// the error calls always work.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compat/Codes4.h"
#include "xbase/Engine.h"

// A setting call with this value answers the setting without changing it.
inline constexpr int r4check = -5;
// The engine version that the callers' low-level initialisation names.
inline constexpr long c4engineVersion = 6503011;

struct CODE4St;
struct DATA4St;
namespace xb::remote {
class RemoteLink;
}
typedef struct CODE4St CODE4;
typedef struct DATA4St DATA4;

// The pending error code, read and written like an int member.
class Code4ErrorCode {
 public:
  explicit Code4ErrorCode(xb::Engine& e) : engine_(e) {}
  Code4ErrorCode(const Code4ErrorCode&) = delete;
  operator int() const { return engine_.errorCode(); }
  Code4ErrorCode& operator=(int code) {
    engine_.setErrorCode(code);
    return *this;
  }
  Code4ErrorCode& operator=(const Code4ErrorCode& o) { return *this = static_cast<int>(o); }

 private:
  xb::Engine& engine_;
};

struct CODE4St {
  CODE4St();
  ~CODE4St();
  CODE4St(const CODE4St&) = delete;
  CODE4St& operator=(const CODE4St&) = delete;

  xb::Engine engine;
  int initialized = 0;

  // Settings, with the engine's defaults after code4init.
  int compatibility;
  int accessMode;  // 0 shared, 1 others may only read, 2 exclusive
  int autoOpen;
  int safety;
  int readOnly;
  int lockAttempts;  // -1 until granted, n tries
  int lockDelay;     // hundredths of a second between tries
  int log;
  int errOff;
  int errOpen;
  int errCreate;
  int errFieldName;
  int errExpr;
  int errTagName;
  int errGo;
  int errSkip;
  int errDefaultUnique;
  int singleOpen;    // kept for callers; a table may always be opened once per instance
  int memSizeBlock;  // memo block size of new memo files

  Code4ErrorCode errorCode{engine};

  // Ends the program when code4exitTest finds an error; tests replace it.
  std::function<void(int code)> exitHandler;

  // Open tables in opening order; owned here, freed by d4close.
  std::vector<std::unique_ptr<DATA4St>> dataList;
  bool allocated = false;  // made by code4initP: code4initUndo frees it
  std::string errorTextBuffer;
  // Set by code4connect: tables opened from then on live on the engine server.
  std::unique_ptr<xb::remote::RemoteLink> remote;
};

int code4init(CODE4* cb);
// The low-level initialisation: the version is that of the callers' engine
// headers and is accepted as it is.
int code4initLow(CODE4* cb, long version);
CODE4* code4initP();  // allocated and initialised; null when that fails
// Closes every table, drops the settings; frees cb when code4initP made it.
int code4initUndo(CODE4* cb);
int code4close(CODE4* cb);                       // closes every table
int code4unlock(CODE4* cb);                      // releases every lock of every table
DATA4* code4data(CODE4* cb, const char* alias);  // open table by alias, any case
// Walks the open tables in opening order: null gives the first, the last gives null.
DATA4* code4dataNext(CODE4* cb, DATA4* d);
int code4dataCount(CODE4* cb);

// Settings: each answers the value before the call; r4check only asks.
int code4accessMode(CODE4* cb, int value);
int code4autoOpen(CODE4* cb, int value);
int code4compatibility(CODE4* cb, int value);
int code4errDefaultUnique(CODE4* cb, int value);
int code4errExpr(CODE4* cb, int value);
int code4errFieldName(CODE4* cb, int value);
int code4errGo(CODE4* cb, int value);
int code4errOff(CODE4* cb, int value);
int code4errOpen(CODE4* cb, int value);
int code4errCreate(CODE4* cb, int value);
int code4errSkip(CODE4* cb, int value);
int code4errTagName(CODE4* cb, int value);
int code4lockAttempts(CODE4* cb, int value);
int code4lockDelay(CODE4* cb, int value);
int code4log(CODE4* cb, int value);
int code4readOnly(CODE4* cb, int value);
int code4safety(CODE4* cb, int value);
int code4singleOpen(CODE4* cb, int value);
const char* code4indexExtension(CODE4* cb);

// The pending error code: answers it and sets it to code (r4check only asks).
int code4errorCode(CODE4* cb, int code);
// Calls the exit handler when an error is pending; answers 0 otherwise.
int code4exitTest(CODE4* cb);

// Kept for callers: pages are always cached, and there is no transaction log.
int code4optAll(CODE4* cb);
int code4logOpenOff(CODE4* cb);
// 120 while a transaction is active; this engine has none, so 0.
int code4tranStatus(CODE4* cb);
// Connects the instance to an engine server (xbsrv); from then on d4open,
// d4create and the calls on those tables go to the server, which opens the
// names in its data directory (a relative name, or an absolute one inside
// that directory, matched without regard to case; anything outside it is
// refused). Tables opened before stay local.
// - server: the server id: a line "id host[:port]" of the servers file
//   ($XBSRV_SERVERS, else ~/.config/xbsrv/servers, else /etc/xbsrv/servers),
//   else "host:port", else a host name on port 8951; empty is "localhost".
// - processId and user are passed to the server's log; protocol is ignored.
// - password: proved to the server by challenge-response, never sent.
// Answers 0, r4connected (150) when already connected, or a negative code:
// e4connect (-1310) unknown server id or server not reachable, e4refused
// (-1320) wrong password. Later calls answer e4lost (-1330) when the server
// goes away. The connection ends with code4initUndo.
int code4connect(CODE4* cb, const char* server, const char* processId, const char* user,
                 const char* password, const char* protocol);
// Who holds a refused lock. Open-file-description locks do not tell, so empty.
const char* code4lockUserId(CODE4* cb);
const char* code4lockNetworkId(CODE4* cb);

// The class interface.
class Code4 : public CODE4St {
 public:
  explicit Code4(int initialize = 1) {
    if (initialize) code4init(this);
  }
  ~Code4() = default;

  int init() { return code4init(this); }
  int initUndo() { return code4initUndo(this); }
  int closeAll() { return code4close(this); }
  int unlock() { return code4unlock(this); }
  DATA4* data(const char* alias) { return code4data(this, alias); }
  int errorSet(int code = 0) { return code4errorCode(this, code); }
  int exitTest() { return code4exitTest(this); }
  int optAll() { return code4optAll(this); }
  int logOpenOff() { return code4logOpenOff(this); }
  int tranStatus() { return code4tranStatus(this); }
  const char* indexExtension() { return code4indexExtension(this); }
};
