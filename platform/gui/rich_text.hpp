#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/value_types.hpp"

namespace Gui {

// One character of a label with the style and colour the rich-text tags gave it.
struct StyledChar {
    char32_t c = 0;
    std::uint8_t style = 0;  // FontStyle bits added by <b> and <i>
    bool hasColor = false;
    Engine::Color color;
};

// Decodes UTF-8 (a malformed byte becomes U+FFFD) and, with `richText`, applies the tags
// "<color=#RRGGBB>", "<color=#RRGGBBAA>" ... "</color>", "<b>" ... "</b>" and "<i>" ... "</i>". A tag
// that is unknown, malformed, or has no partner is kept as text.
std::vector<StyledChar> ParseRichText(std::string_view text, bool richText);

// "#RRGGBB" or "#RRGGBBAA"; nothing for any other text.
std::optional<Engine::Color> ParseHexColor(std::string_view hex);

}  // namespace Gui
