#pragma once

#include <cstddef>
#include <string_view>

namespace Core::Log {

// Where the first `count` characters of a UTF-8 text end, in bytes: characters are code points (a CJK
// character is one, not three), and a cut that would fall inside a rich-text tag ("<color=#FFCA00>",
// "</color>") moves back to the tag's start, so a label never shows half a tag. The whole text when it
// has at most `count` characters.
std::size_t CharacterCut(std::string_view text, std::size_t count);

// The text's first `count` characters (CharacterCut).
inline std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    return text.substr(0, CharacterCut(text, count));
}

}  // namespace Core::Log
