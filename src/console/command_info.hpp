#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/runtime_type.hpp"

namespace Core::Log {

// The key a console command is stored under, and what the command list shows of it: the annotation
// and parameters of the first handler registered under the name. Equal by name alone.
struct CommandInfo {
    std::string command;
    std::string description;
    std::vector<Type> parameterTypes;
    std::vector<std::string> parameterNames;

    friend bool operator==(const CommandInfo& a, const CommandInfo& b) noexcept {
        return a.command == b.command;
    }
    std::size_t Hash() const noexcept { return std::hash<std::string>()(command); }
};

}  // namespace Core::Log

template <>
struct std::hash<Core::Log::CommandInfo> {
    std::size_t operator()(const Core::Log::CommandInfo& info) const noexcept { return info.Hash(); }
};
