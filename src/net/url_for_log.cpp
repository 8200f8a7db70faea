/*
 * Cuts the fragment first, splits the rest at the first '?', masks the user info inside the
 * authority and then walks the query parameter by parameter, all appending to one output string.
 */
#include "net/url_for_log.hpp"

namespace Core {

namespace {

constexpr std::string_view kMask = "***";

// Each pass takes one parameter and its '&', so empty parameters and empty values come through
// unchanged: a=1&&b= becomes a=***&&b=.
void AppendMaskedQuery(std::string_view query, std::string& out) {
    for (;;) {
        const std::size_t end = query.find('&');
        const std::string_view parameter = query.substr(0, end);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos) {
            out.append(parameter.substr(0, equals + 1));
            if (equals + 1 < parameter.size()) out.append(kMask);
        } else if (!parameter.empty()) {
            out.append(kMask);
        }
        if (end == std::string_view::npos) return;
        out += '&';
        query.remove_prefix(end + 1);
    }
}

}  // namespace

std::string UrlForLog(std::string_view url) {
    // Cut before the '?' search, because a '?' inside a fragment does not start a query.
    url = url.substr(0, url.find('#'));
    const std::size_t queryAt = url.find('?');
    std::string_view beforeQuery = url.substr(0, queryAt);

    std::string out;
    out.reserve(url.size() + 16);
    if (const std::size_t schemeEnd = beforeQuery.find("://"); schemeEnd != std::string_view::npos) {
        const std::size_t authorityAt = schemeEnd + 3;
        const std::size_t pathAt = beforeQuery.find('/', authorityAt);
        const std::string_view authority = beforeQuery.substr(authorityAt, pathAt - authorityAt);
        // The last '@' ends the user info, so a password with a raw '@' in it is masked whole. The
        // '@' itself stays in beforeQuery.
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            out.append(beforeQuery.substr(0, authorityAt));
            out.append(kMask);
            beforeQuery.remove_prefix(authorityAt + at);
        }
    }
    out.append(beforeQuery);
    if (queryAt != std::string_view::npos) {
        out += '?';
        AppendMaskedQuery(url.substr(queryAt + 1), out);
    }
    return out;
}

}  // namespace Core
