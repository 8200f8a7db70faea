#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace Core::Net {

// Socket results are reported in the Windows Sockets numbering, whatever the operating system says, so
// that scripts and logs see the same codes and names on every platform.
namespace SocketError {
inline constexpr int Success = 0;
inline constexpr int OperationAborted = 995;
inline constexpr int InvalidArgument = 10022;
inline constexpr int ConnectionAborted = 10053;
inline constexpr int ConnectionReset = 10054;
inline constexpr int NotConnected = 10057;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int HostUnreachable = 10065;
inline constexpr int HostNotFound = 11001;
inline constexpr int Unknown = -1;  // "SocketError": a failure without a counterpart in the numbering
}  // namespace SocketError

// The code of an operating-system or resolver error; end of stream counts as Success (a clean close).
int ToSocketErrorCode(const std::error_code& error);

// The symbolic name of a code, "ConnectionRefused" for 10061; a code without a name gives its number.
std::string SocketErrorName(int code);

// The text of a failed socket operation: "<operation>: <name> (<code>): <system message>".
std::string SocketErrorText(std::string_view operation, const std::error_code& error);

}  // namespace Core::Net
