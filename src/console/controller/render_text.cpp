#include "console/controller/render_text.hpp"

#include <cctype>

namespace Core::Log {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether `text` from `at` (a '<') is a rich-text tag: "<name>", "</name>" or "<name=value>".
bool TagAt(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == nameStart) return false;
    if (i < text.size() && text[i] == '=') {
        while (i < text.size() && text[i] != '>' && text[i] != '<')
            ++i;
    }
    return i < text.size() && text[i] == '>';
}

}  // namespace

std::size_t CharacterCut(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size() && characters < count; ++characters) {
        ++at;
        while (at < text.size() && IsContinuation(text[at]))
            ++at;
    }
    if (at >= text.size()) return text.size();
    // Inside a tag when the last '<' before the cut starts one that closes after it.
    const std::size_t open = text.rfind('<', at - 1);
    if (open != std::string_view::npos && text.find('>', open) >= at && TagAt(text, open)) return open;
    return at;
}

}  // namespace Core::Log
