/*
 * Walks a resolver list and returns the first entry that converts to dotted IPv4 text, or nothing
 * when the list is null or has none.
 */
#include "net/http_local_ip.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Core {

std::optional<std::string> FirstIpv4Address(const addrinfo* list) {
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        // Entries of other families are skipped before the cast to sockaddr_in below.
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) return std::string(text);
    }
    return std::nullopt;
}

}  // namespace Core
