/*
 * Translates system and resolver errors into Windows Sockets numbers and turns those numbers into
 * text. An error code is first sorted by its category, then looked up by value in kErrno; names
 * come from a separate search of kNames by the translated number. Both tables are constant and
 * searched from the front, so the functions share no changing state.
 */
#include "net/socket_error.hpp"

#include <fmt/format.h>
#include <asio/error.hpp>
#include <cerrno>

namespace Core::Net {

namespace {

struct NamedCode {
    int code;
    const char* name;
};

// The codes a client can meet, with their names.
constexpr NamedCode kNames[] = {
    {0, "Success"},
    {-1, "SocketError"},
    {995, "OperationAborted"},
    {997, "IOPending"},
    {10004, "Interrupted"},
    {10013, "AccessDenied"},
    {10014, "Fault"},
    {10022, "InvalidArgument"},
    {10024, "TooManyOpenSockets"},
    {10035, "WouldBlock"},
    {10036, "InProgress"},
    {10037, "AlreadyInProgress"},
    {10038, "NotSocket"},
    {10039, "DestinationAddressRequired"},
    {10040, "MessageSize"},
    {10041, "ProtocolType"},
    {10042, "ProtocolOption"},
    {10043, "ProtocolNotSupported"},
    {10044, "SocketNotSupported"},
    {10045, "OperationNotSupported"},
    {10046, "ProtocolFamilyNotSupported"},
    {10047, "AddressFamilyNotSupported"},
    {10048, "AddressAlreadyInUse"},
    {10049, "AddressNotAvailable"},
    {10050, "NetworkDown"},
    {10051, "NetworkUnreachable"},
    {10052, "NetworkReset"},
    {10053, "ConnectionAborted"},
    {10054, "ConnectionReset"},
    {10055, "NoBufferSpaceAvailable"},
    {10056, "IsConnected"},
    {10057, "NotConnected"},
    {10058, "Shutdown"},
    {10060, "TimedOut"},
    {10061, "ConnectionRefused"},
    {10064, "HostDown"},
    {10065, "HostUnreachable"},
    {11001, "HostNotFound"},
    {11002, "TryAgain"},
    {11003, "NoRecovery"},
    {11004, "NoData"},
};

struct ErrnoCode {
    int errnoValue;
    int code;
};

// Several errno values may share one code: EACCES and EPERM both give 10013. A code added here
// also needs an entry in kNames, or logs show its bare number.
constexpr ErrnoCode kErrno[] = {
    {ECANCELED, 995},         {EBADF, 995},  // an operation on a socket closed meanwhile
    {EINTR, 10004},           {EACCES, 10013},        {EPERM, 10013},        {EFAULT, 10014},
    {EINVAL, 10022},          {EMFILE, 10024},        {ENFILE, 10024},       {EWOULDBLOCK, 10035},
    {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {ENOBUFS, 10055},
    {ENOMEM, 10055},          {EISCONN, 10056},       {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
    {EPIPE, 10058},           {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061}, {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

}  // namespace

int ToSocketErrorCode(const std::error_code& error) {
    if (!error) return SocketError::Success;
    // End of stream belongs to none of the categories tested below, so without this line a clean
    // close would come out as Unknown.
    if (error == asio::error::eof) return SocketError::Success;
    // Resolver errors have their own numbering, which overlaps errno, so a value means nothing
    // until its category is known.
    if (error.category() == asio::error::get_netdb_category()) {
        if (error == asio::error::host_not_found) return 11001;
        if (error == asio::error::host_not_found_try_again) return 11002;
        if (error == asio::error::no_recovery) return 11003;
        if (error == asio::error::no_data) return 11004;
        return SocketError::Unknown;
    }
    // Every getaddrinfo error of this category is reported as HostNotFound, whatever its value.
    if (error.category() == asio::error::get_addrinfo_category()) return 11001;
    // Both categories carry errno values here, so an error made from std::errc is translated like
    // one from the system.
    if (error.category() == asio::error::get_system_category() ||
        error.category() == std::generic_category()) {
        for (const ErrnoCode& entry : kErrno) {
            if (entry.errnoValue == error.value()) return entry.code;
        }
    }
    // Reached by errno values missing from the table and by errors of other categories.
    return SocketError::Unknown;
}

std::string SocketErrorName(int code) {
    for (const NamedCode& entry : kNames) {
        if (entry.code == code) return entry.name;
    }
    // A number without an entry stays readable: 12345 gives "12345".
    return std::to_string(code);
}

// The name and number are the translated ones, while the message keeps the system's wording. A
// "shutdown" that fails with ENOTCONN starts "shutdown: NotConnected (10057): ", and the system
// message follows.
std::string SocketErrorText(std::string_view operation, const std::error_code& error) {
    int code = ToSocketErrorCode(error);
    return fmt::format("{}: {} ({}): {}", operation, SocketErrorName(code), code, error.message());
}

}  // namespace Core::Net
