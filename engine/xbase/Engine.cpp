/*
 * Keeps the list of open tables and the pending error of one engine instance. Tables enter and
 * leave the list through registerTable and unregisterTable, and the closing, unlocking and alias
 * lookup all walk that list in opening order. Errors go through error(), which stores the code,
 * appends a line to the error file if one is named, and calls the handler last. The list holds
 * plain pointers and nothing here deletes a table.
 */
#include "xbase/Engine.h"

#include <cstdio>

#include "xbase/Codes.h"
#include "xbase/PathCase.h"
#include "xbase/Table.h"

namespace xb {

Engine::Engine() = default;

// Runs before the members are destroyed, so tables can still unregister and report errors while
// they close.
Engine::~Engine() {
  closeAll();
}

std::time_t Engine::now() const {
  return clock ? clock() : std::time(nullptr);
}

// The order matters: the handler may throw, so the code is stored and the file line written before
// it is called. When it does throw, the return is not reached. An empty text is replaced by
// errorText(code), and a detail is joined to it as in "File not found: " followed by the detail.
int Engine::error(int code, std::string_view text, std::string_view detail) {
  errorCode_ = code;
  std::string message = text.empty() ? errorText(code) : std::string(text);
  if (!detail.empty()) {
    message += ": ";
    message += detail;
  }
  if (!errorFile_.empty()) {
    std::time_t t = now();
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Opened and closed for each message, so a line does not wait in a buffer until the engine
    // ends. If the file cannot be opened, the line is dropped and the handler is still called.
    if (std::FILE* f = std::fopen(errorFile_.c_str(), "a")) {
      std::fprintf(f, "%s %d %s\n", stamp, code, message.c_str());
      std::fclose(f);
    }
  }
  if (onError) onError(code, message);
  return code;
}

// Covers both the r4 results and the e4 errors. It uses no instance state, so it can be called
// without an engine.
std::string Engine::errorText(int code) {
  switch (code) {
    case r4success:
      return "Success";
    case r4after:
      return "Positioned after the key";
    case r4eof:
      return "End of file";
    case r4bof:
      return "Beginning of file";
    case r4entry:
      return "No such entry";
    case r4descending:
      return "Descending tag";
    case r4unique:
      return "Unique key: duplicate refused";
    case r4uniqueContinue:
      return "Unique key: duplicate left out";
    case r4locked:
      return "Locked by another user";
    case r4noCreate:
      return "File exists and was not overwritten";
    case r4noOpen:
      return "File could not be opened";
    case r4active:
      return "Transaction active";
    case r4connected:
      return "Connected";
    case e4close:
      return "Error closing a file";
    case e4create:
      return "Error creating a file";
    case e4len:
      return "Error determining the length of a file";
    case e4lenSet:
      return "Error setting the length of a file";
    case e4lock:
      return "Error locking a file";
    case e4open:
      return "Error opening a file";
    case e4permiss:
      return "Permission denied";
    case e4access:
      return "File is in use or access is denied";
    case e4numFiles:
      return "Too many open files";
    case e4fileFind:
      return "File not found";
    case e4instance:
      return "Engine instance is not valid";
    case e4read:
      return "Error reading a file";
    case e4remove:
      return "Error removing a file";
    case e4rename:
      return "Error renaming a file";
    case e4unlock:
      return "Error unlocking a file";
    case e4write:
      return "Error writing a file";
    case e4data:
      return "File is not a valid data file";
    case e4fieldName:
      return "Field name is not valid";
    case e4fieldType:
      return "Field type or width is not valid";
    case e4recordLen:
      return "Record length is too large";
    case e4append:
      return "Record could not be appended";
    case e4entry:
      return "Tag entry is missing";
    case e4index:
      return "Index file is damaged";
    case e4tagName:
      return "Tag name not found";
    case e4unique:
      return "Unique key error";
    case e4tagInfo:
      return "Tag information is not valid";
    case e4commaExpected:
      return "Comma or bracket expected in expression";
    case e4complete:
      return "Expression is not complete";
    case e4dataName:
      return "Data file name not found";
    case e4lengthErr:
      return "Length of expression result is not valid";
    case e4notConstant:
      return "Expression is not constant";
    case e4numParms:
      return "Wrong number of parameters in expression";
    case e4overflow:
      return "Value does not fit";
    case e4rightMissing:
      return "Right bracket missing in expression";
    case e4typeSub:
      return "Type mismatch in expression";
    case e4unrecFunction:
      return "Unrecognized function in expression";
    case e4unrecOperator:
      return "Unrecognized operator in expression";
    case e4unrecValue:
      return "Unrecognized value in expression";
    case e4unterminated:
      return "Unterminated string in expression";
    case e4memoCorrupt:
      return "Memo file is damaged";
    case e4memory:
      return "Out of memory";
    case e4null:
      return "Null value refused";
    case e4parm:
      return "Parameter is not valid";
    case e4info:
      return "Unexpected information";
    case e4connect:
      return "Cannot connect to the engine server";
    case e4refused:
      return "The engine server refused the login";
    case e4lost:
      return "The connection to the engine server was lost";
    // An unlisted code still gives a usable text that carries its number.
    default:
      return "Error " + std::to_string(code);
  }
}

// When two tables share an alias, the one opened first is found; null when none matches.
Table* Engine::tableByAlias(std::string_view alias) const {
  for (Table* t : tables_)
    if (pathcase::equalNoCase(t->alias(), alias)) return t;
  return nullptr;
}

void Engine::closeAll() {
  // close() takes the table off the list.
  while (!tables_.empty()) tables_.front()->close();
}

void Engine::unlockAll() {
  // Walks the vector directly, so unlock() must not register or unregister a table.
  for (Table* t : tables_) t->unlock();
}

void Engine::registerTable(Table* t) {
  // Appending is what keeps the list in opening order. Duplicates are not checked for.
  tables_.push_back(t);
}

void Engine::unregisterTable(Table* t) {
  for (auto it = tables_.begin(); it != tables_.end(); ++it) {
    if (*it == t) {
      // erase() invalidates the iterator, so the loop is left at once. A table that is not on the
      // list is ignored.
      tables_.erase(it);
      return;
    }
  }
}

}  // namespace xb
