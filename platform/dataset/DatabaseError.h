#pragma once
// The database error of the dataset layer: every failure of a dataset, a
// field or a connection reaches the windows as one of these, carrying the
// English text the user sees.
#include <QString>
#include <stdexcept>
#include <string>

namespace ds {

class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// printf-style text of a message ("Field '%s' not found").
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The silent exception: an operation given up without a message.
class AbortError : public std::runtime_error {
 public:
  AbortError() : std::runtime_error("Operation aborted") {}
};

[[noreturn]] void databaseError(const std::string& message);

}  // namespace ds
