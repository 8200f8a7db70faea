#pragma once

#include <stdexcept>

namespace Core {

// Text that is not in the expected encoding (bad Base64, bad hex).
class FormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Data that does not decrypt: too short, not whole blocks, or a padding error (wrong password or damage).
class CryptographicException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Core
