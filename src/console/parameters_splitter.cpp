/*
 * Cuts a command line into tokens in one pass from left to right. TrySplitParameters skips
 * separators, then takes either a whole group up to its closing character or an ungrouped token up
 * to where FindDelimiter ends it, and resumes after that point. A group is recognised only where a
 * token starts, so in f(1,2) the bracket is ordinary text and the tokens are f(1 and 2).
 */
#include "console/parameters_splitter.hpp"

namespace Core::Log {

bool ParametersSplitter::TrySplitParameters(std::string_view text, std::vector<std::string>& args,
                                            std::vector<bool>* unclosed) const {
    args.clear();
    if (unclosed) unclosed->clear();
    if (text.empty()) return false;
    const std::size_t length = text.size();
    args.reserve(8);
    const std::size_t lastSpace = text.rfind(' ');
    for (std::size_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (IsDelimiter(ch)) continue;
        if (int d = FindStartGroupDelimiter(ch); d >= 0) {
            // The token leaves out both group characters, so an empty pair gives an empty token.
            // Without a closing character e equals length: the token takes the rest of the text
            // and the loop ends.
            const std::size_t e = FindEndGroupDelimiter(d, text, i + 1);
            args.emplace_back(text.substr(i + 1, e - (i + 1)));
            if (unclosed) unclosed->push_back(e == length);
            i = e;
            if (e + 1 < length && IsDelimiter(text[e + 1])) i = e + 1;
            continue;
        }
        const std::size_t a = FindDelimiter(text, i + 1, lastSpace);
        std::size_t end = a;
        // When a space ends the token, one comma right before it is dropped: "a, b" gives a and b,
        // but "a,, b" keeps one comma in the first token. The search began at i + 1, so a - 1 is
        // at least i and the token is never empty.
        if (IsDelimiter(text[a - 1])) --end;
        args.emplace_back(text.substr(i, end - i));
        if (unclosed) unclosed->push_back(false);
        i = a;
    }
    return !args.empty();
}

std::size_t ParametersSplitter::FindDelimiter(std::string_view text, std::size_t startIndex) const {
    return FindDelimiter(text, startIndex, text.rfind(' '));
}

// A space wins even over a nearer comma: in "a,b c" the search from index 1 returns 3, so the
// first token is a,b.
std::size_t ParametersSplitter::FindDelimiter(std::string_view text, std::size_t startIndex,
                                              std::size_t lastSpace) const {
    for (char split : Splits) {
        if (split == ' ' && (lastSpace == std::string_view::npos || lastSpace < startIndex)) continue;
        if (std::size_t p = text.find(split, startIndex); p != std::string_view::npos) return p;
    }
    return text.size();
}

int ParametersSplitter::FindStartGroupDelimiter(char ch) const noexcept {
    for (std::size_t d = 0; d < GroupDelimiters.size(); ++d) {
        if (GroupDelimiters[d][0] == ch) return static_cast<int>(d);
    }
    return -1;
}

std::size_t ParametersSplitter::FindEndGroupDelimiter(int delimiterIndex, std::string_view text,
                                                      std::size_t startIndex) const {
    const char open = GroupDelimiters[delimiterIndex][0];
    const char close = GroupDelimiters[delimiterIndex][1];
    // The opening character is already consumed, hence 1. For "(a(b)c)" the depth goes to 2, back
    // to 1, and reaches 0 at the last bracket.
    std::size_t depth = 1;
    for (std::size_t p = startIndex; p < text.size(); ++p) {
        // Closing first, so that a quote, which opens and closes alike, never nests.
        if (text[p] == close && --depth == 0) return p;
        if (text[p] == open) ++depth;
    }
    return text.size();
}

}  // namespace Core::Log
