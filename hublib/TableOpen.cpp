#include "hublib/TableOpen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compat/File4.h"
#include "hublib/Globals.h"
#include "xbase/DbfHeader.h"
#include "xbase/FileLock.h"

namespace hub {

namespace {

struct HeaderCounts {
  long stored = 0;    // bytes 4-7
  long computed = 0;  // (file length - header length) / record length
};

// Reads the header and the length; false when they cannot tell a count.
// The whole header is checked as the engine's open checks it: a header the
// open would refuse is never written to.
bool readCounts(FILE4& f, HeaderCounts& c, int& rc) {
  const long length = file4len(&f);
  if (length < static_cast<long>(xb::dbfheader::kPrefixSize)) {
    rc = xb::e4data;
    return false;
  }
  std::string bytes(xb::dbfheader::kPrefixSize, '\0');
  rc = file4read(&f, 0, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (rc < 0) return false;
  xb::DbfHeader header;
  std::string error;
  if (xb::dbfheader::parsePrefix(bytes, header, error) != 0 || header.headerLength > length) {
    rc = xb::e4data;
    return false;
  }
  bytes.assign(header.headerLength, '\0');
  rc = file4read(&f, 0, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (rc < 0) return false;
  if (xb::dbfheader::parse(bytes, header, error) != 0) {
    rc = xb::e4data;
    return false;
  }
  c.stored = static_cast<long>(header.recordCount);
  c.computed = (length - header.headerLength) / header.recordLength;
  return true;
}

int closeWith(FILE4& f, int rc) {
  const int closed = file4close(&f);
  return rc != 0 ? rc : closed;
}

}  // namespace

std::string get_dbfpath(const char* name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

short checkDbfHeader(Code4& cb, const char* name) {
  FILE4 f;
  int rc = file4open(&f, &cb, name, 0);
  if (rc == xb::r4noOpen) return 0;
  if (rc != 0) return static_cast<short>(rc);
  HeaderCounts counts;
  if (!readCounts(f, counts, rc)) return static_cast<short>(closeWith(f, rc));
  if (counts.computed == counts.stored) return static_cast<short>(closeWith(f, 0));
  if (cb.readOnly) return static_cast<short>(closeWith(f, 1));

  // One try at the append lock: a program that is appending right now holds
  // it, and its own count is the one to keep.
  const int attempts = cb.lockAttempts;
  cb.lockAttempts = 1;
  rc = file4lock(&f, static_cast<long>(xb::lockoffset::kHeader), 1);
  cb.lockAttempts = attempts;
  if (rc != 0) return static_cast<short>(closeWith(f, rc));
  // Read again under the lock: an append may have ended meanwhile.
  if (readCounts(f, counts, rc) && counts.computed != counts.stored) {
    unsigned char count[4];
    for (int i = 0; i < 4; ++i)
      count[i] = static_cast<unsigned char>(static_cast<unsigned long>(counts.computed) >> (8 * i));
    rc = file4write(&f, 4, count, sizeof count);
  }
  file4unlock(&f, static_cast<long>(xb::lockoffset::kHeader), 1);
  return static_cast<short>(closeWith(f, rc));
}

int net_use1(Code4* cb, DATA4*& data, TAG4*& tag, const char* name, const char* file,
             std::uint32_t line) {
  const int attempts = cb->lockAttempts;
  cb->lockAttempts = -1;
  cb->errOpen = 0;
  setGlobal(debug_info, std::string("net_use(") + name + ")");
  traceAt(file, line);

  std::string path = name;
  if (path.find('.') == std::string::npos) path += ".dbf";
  path = get_dbfpath(path.c_str());
  checkDbfHeader(*cb, path.c_str());
  DATA4* opened = d4open(cb, path.c_str());
  if (opened) {
    data = opened;
    tag = d4tagDefault(opened);
  }

  cb->lockAttempts = attempts;
  cb->errOpen = 1;
  setGlobal(debug_info, " ");
  if (!opened) return -1;
  d4top(opened);
  return 0;
}

int d0use_excl(Code4* cb, DATA4*& data, const char* name) {
  const int errOpen = cb->errOpen;
  const int accessMode = cb->accessMode;
  cb->accessMode = 1;
  cb->errOpen = 0;
  data = d4open(cb, get_dbfpath(name).c_str());
  cb->errOpen = errOpen;
  cb->accessMode = accessMode;
  return data ? 0 : -1;
}

}  // namespace hub
