#pragma once

#include <string>
#include <utility>

namespace LuaPb {

// Raised inside encode/decode and turned into one Lua error at the module boundary, once every
// C++ object on the way has been destroyed. `path` grows outwards as the error passes each level
// (".items[3]" then ".id"), so the final text reads "Msg.items[3].id: <message>".
struct PbError {
    std::string path;
    std::string message;

    PbError(std::string p, std::string m) : path(std::move(p)), message(std::move(m)) {}
    void Prepend(const std::string& segment) { path.insert(0, segment); }
};

}  // namespace LuaPb
