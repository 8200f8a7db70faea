#include "console/controller/base_window.hpp"

#include "console/controller/render_text.hpp"

namespace Core::Log {

std::string_view BaseWindow::GetRenderString(std::string_view text) {
    return FirstCharacters(text, MAX_RENDER_TEXT_LENGTH);
}

}  // namespace Core::Log
