/*
 * Passes clipboard reads and writes to the current runtime's platform backend, which supplies the
 * actual storage.
 */
#include "window/clipboard.hpp"

#include "engine/runtime.hpp"

namespace Engine {

std::string Clipboard::GetText() {
    return Runtime::Current().Backend().GetClipboardText();
}
void Clipboard::SetText(std::string_view text) {
    Runtime::Current().Backend().SetClipboardText(text);
}

}  // namespace Engine
