#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// The error kinds the host raises where callers distinguish them. what() is the message alone, so
// texts that tests and users match on stay exact; the parameter name is kept apart.
class ArgumentException : public std::invalid_argument {
  public:
    ArgumentException(std::string paramName, const std::string& message)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

  private:
    std::string paramName_;
};

class ArgumentOutOfRangeException : public ArgumentException {
  public:
    using ArgumentException::ArgumentException;
};

class ArgumentNullException : public ArgumentException {
  public:
    using ArgumentException::ArgumentException;
};

class InvalidOperationException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Raised when an empty delegate is invoked or a destroyed engine object is used.
class NullReferenceException : public std::runtime_error {
  public:
    NullReferenceException() : std::runtime_error("Object reference not set to an instance of an object.") {}
    using std::runtime_error::runtime_error;
};

// An error raised by a script, whose message already holds the script's traceback. Error lines about it
// leave out the native stack of where the host caught it.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
