#pragma once

#include <string>

#include "engine/component.hpp"

namespace App {

// A full-window page saying why the game is not running: a title, the message (with the game's
// traceback, when a script failed) and what to do next. It lies over the game's own screens and
// under the developer console. Escape quits the run with exit code 1.
class ErrorPage : public Engine::Component {
  public:
    static constexpr const char* WATCH_HINT = "fix the file and save to reload";
    static constexpr const char* QUIT_HINT = "press Escape to quit";

    // Builds the page on a node of its own.
    static ErrorPage* Show(const std::string& title, const std::string& message, const std::string& hint);

  protected:
    void Update() override;
};

}  // namespace App
