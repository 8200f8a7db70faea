#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The system clipboard in a window; an in-memory one when headless.
struct Clipboard {
    static std::string GetText();
    static void SetText(std::string_view text);
};

}  // namespace Engine
