#pragma once

#include <netdb.h>

#include <optional>
#include <string>

namespace Core {

// The text form of the first IPv4 address in a getaddrinfo() result list, in list order.
std::optional<std::string> FirstIpv4Address(const addrinfo* list);

}  // namespace Core
