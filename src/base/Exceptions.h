#pragma once
// The error types of the server. Every error carries the class name that error replies
// print ("Exception", "EListError", ...) and its German message.
#include <stdexcept>
#include <string>

namespace Qvz {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string className = "Exception")
      : std::runtime_error(message), FClassName(std::move(className)) {}
  const std::string& ClassName() const noexcept { return FClassName; }
  std::string Message() const { return what(); }

 private:
  std::string FClassName;
};

// A keyed list does not hold the entry asked for ("Eintrag nicht gefunden").
class EListError : public Exception {
 public:
  explicit EListError(const std::string& message) : Exception(message, "EListError") {}
};

// A text does not convert to a number or date.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& message) : Exception(message, "EConvertError") {}
};

// The database refused a statement or a value read from it has the wrong shape.
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(const std::string& message) : Exception(message, "EDatabaseError") {}
};

// A rule of the server's own refuses the request (a record that does not exist, a record
// with a missing or duplicate key value, ...).
class EQvzError : public Exception {
 public:
  explicit EQvzError(const std::string& message) : Exception(message, "EQvzError") {}
};

// A file cannot be opened, read or written.
class EFileError : public Exception {
 public:
  explicit EFileError(const std::string& message) : Exception(message, "EFOpenError") {}
};

}  // namespace Qvz
