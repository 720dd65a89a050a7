#pragma once
// The process-wide list of named connections, shared by every thread of the
// program under one reader/writer lock, and the default connection of
// datasets that name none.
#include <QString>

namespace data {

class TCB4Database;

// Enters the connection under the name, replacing its former entry; raises
// "Duplicate database name '%s'" when another connection holds the name (any
// case) and then changes nothing.
void RegisterDatabase(TCB4Database* database, const QString& name);
void UnregisterDatabase(TCB4Database* database);
// nullptr when no connection has that name (any case).
TCB4Database* FindDatabase(const QString& name);
// Created on first use; never in the list.
TCB4Database& DefaultDatabase();

}  // namespace data
