#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Log {

// Cuts a console command line into tokens. Space and comma separate tokens; quote and bracket pairs
// group text that contains separators into one token. There is no escape character.
class ParametersSplitter {
  public:
    // The separators, in the order FindDelimiter asks for them: space, then comma.
    const std::vector<char> Splits{' ', ','};
    // Group pairs (opening, closing), in the order they are matched.
    const std::array<std::string, 5> GroupDelimiters{"\"\"", "''", "{}", "()", "[]"};

    // True with at least one token in `args`; false with `args` empty when `text` is empty or holds
    // nothing but separators. `unclosed`, when given, receives for each token whether it is a group
    // that the text never closes ("(1,2" or a quote with no second one): such a token stands for text
    // cut short, which the registry refuses as an argument.
    bool TrySplitParameters(std::string_view text, std::vector<std::string>& args,
                            std::vector<bool>* unclosed = nullptr) const;
    // Where an ungrouped token that started before `startIndex` ends: the nearest space from
    // `startIndex` on when any space follows, else the nearest comma, else the text's length.
    std::size_t FindDelimiter(std::string_view text, std::size_t startIndex) const;
    bool IsDelimiter(char ch) const noexcept { return ch == ' ' || ch == ','; }

  private:
    // The index of the group pair opened by `ch`, or -1.
    int FindStartGroupDelimiter(char ch) const noexcept;
    // The position of the character that closes group `delimiterIndex`, searched from `startIndex`;
    // brackets nest with their own kind, quotes never nest. The text's length when it never closes.
    std::size_t FindEndGroupDelimiter(int delimiterIndex, std::string_view text,
                                      std::size_t startIndex) const;
    // FindDelimiter, knowing where the last space of the text is, so that a long run of commas
    // does not search the rest of the text for a space again at every token.
    std::size_t FindDelimiter(std::string_view text, std::size_t startIndex, std::size_t lastSpace) const;
};

}  // namespace Core::Log
