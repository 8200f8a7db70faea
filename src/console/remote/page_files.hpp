#pragma once

#include <optional>
#include <string>

namespace Core::Log::Remote {

// The remote console's page, built once from the built-in resources: the folder "RemoteConsole" holds
// index.html, its style sheets and its scripts ("console.js", the core, then every "panel_*.js" in
// name order, each adding one panel), and the console's own icons under "Log/Icons" become CSS classes
// ("icon-IconDebug", ...). Everything is put into the one HTML text, so that the page loads nothing
// else and no request ever names a file.
class PageFiles {
  public:
    static constexpr const char* FOLDER = "RemoteConsole";
    static constexpr const char* ICON_FOLDER = "Log/Icons";

    // The page, or none with `problem` saying which file is missing or unfit.
    static std::optional<PageFiles> Load(std::string& problem);

    const std::string& Html() const noexcept { return html_; }

  private:
    std::string html_;
};

}  // namespace Core::Log::Remote
