#pragma once

#include <string>
#include <utility>

namespace Core {

// Marks a method for the console: the command it is registered under and its description. Game
// code attaches it when declaring a class's console methods (see ConsoleClass).
class ConsoleMethodAttribute {
  public:
    ConsoleMethodAttribute(std::string command, std::string annotate)
        : command(std::move(command)), annotate(std::move(annotate)) {}

    const std::string& Command() const noexcept { return command; }
    const std::string& Annotate() const noexcept { return annotate; }

  private:
    std::string command;
    std::string annotate;
};

}  // namespace Core
