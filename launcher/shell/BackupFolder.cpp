/*
 * Turns the stored backup path into a folder in two steps: the cleaned text, which is also what
 * the user is shown, and then the path made from it.
 */
#include "launcher/shell/BackupFolder.h"

#include <algorithm>

#include "hublib/Environment.h"
#include "hublib/TextPad.h"
#include "xbase/CodePage.h"

namespace launcher {

std::string backupFolderText(std::string_view bakPath) {
  std::string text = hub::trim(bakPath);
  text.resize(xb::codepage::safePrefixLength(text, 30));
  return text;
}

std::filesystem::path backupFolder(const std::filesystem::path& dataDir,
                                   std::string_view folderText) {
  std::string utf8 = xb::codepage::toUtf8(folderText, hub::codePage());
  // Done after the conversion, because in double-byte code pages the second byte of a character
  // can equal a backslash.
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  const std::filesystem::path folder(utf8);
  return folder.is_absolute() ? folder : dataDir / folder;
}

}  // namespace launcher
