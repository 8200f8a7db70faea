#pragma once

#include <string>
#include <string_view>

namespace Core {

// A URL as log lines show it: what a token usually rides in is masked. The user-info part becomes
// "***", each query parameter keeps its name and its value becomes "***" (a parameter without a name is
// masked whole), and the fragment is left out. Scheme, host, port and path stay as they were.
// «https://u:p@h/p?token=abc&page=2#x» → «https://***@h/p?token=***&page=***».
std::string UrlForLog(std::string_view url);

}  // namespace Core
