#pragma once
// Stand-alone or client of an engine server: the tool is a client when
// is_client.txt stands in its program folder at start. The file names the
// server (line 1), the server's data folder (line 2) and the stored password
// (line 4); they are read when the connection is made. Everything in the
// tool that differs between the two modes asks this class.
#include <QString>
#include <functional>

#include "compat/Code4.h"

namespace dbscope {

class ScopeClientMode {
 public:
  // The engine's connect call, replaceable so that tests see its arguments.
  using Connector =
      std::function<int(CODE4*, const char* server, const char* processId, const char* user,
                        const char* password, const char* protocol)>;

  // Stand-alone.
  ScopeClientMode() = default;
  // Client when is_client.txt stands in the folder.
  explicit ScopeClientMode(const QString& programFolder);

  bool On() const { return on_; }
  const QString& ProgramFolder() const { return programFolder_; }
  const QString& ServerId() const { return serverId_; }
  const QString& ServerPath() const { return serverPath_; }

  // Reads is_client.txt and the password scheme beside it (server id, data
  // folder, password). Throws with a message for the user when either file
  // cannot be read; nothing is kept then.
  void ReadClientFile();
  // Connects an engine object to the server with what ReadClientFile read
  // (the window's connection and each maintenance object alike): the
  // engine's result, negative when refused.
  int Connect(CODE4* cb) const;

  // Where the places of the tool that differ look.
  // The tool's own files that stand beside the tables of the stand-alone
  // tool (DBSCOPE.INI, the text exports): a client's go to its program
  // folder, the server's folder being no folder of this machine.
  QString FilesFolder(const QString& tableFolder) const;
  // The caption's middle part: the server id of a client, else the folder.
  QString CaptionPlace(const QString& tableFolder) const;
  // A client never creates index files: the server's folder holds them.
  bool CreatesIndexFiles() const { return !on_; }
  // A client types an index file's name; the files are not on this machine.
  bool TypesIndexFileName() const { return on_; }
  // A client always asks for the production index (its file is not here to
  // look at).
  bool AlwaysProductionIndex() const { return on_; }

  Connector connector = code4connect;

 private:
  bool on_ = false;
  QString programFolder_;
  QString serverId_, serverPath_;
  QString password_;  // kept for the maintenance connections; never shown
};

}  // namespace dbscope
