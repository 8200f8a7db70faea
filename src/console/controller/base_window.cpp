#include "console/controller/base_window.hpp"

namespace Core::Log {

std::string_view BaseWindow::GetRenderString(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(MAX_RENDER_TEXT_LENGTH)) return text;
    std::size_t cut = MAX_RENDER_TEXT_LENGTH;
    // Step back over continuation bytes so that the label never gets half a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

}  // namespace Core::Log
