#pragma once

#include <string>
#include <utility>

namespace LuaPb {

// Raised inside encode/decode and turned into one Lua error at the module boundary, once every
// C++ object on the way has been destroyed. The message names the field it is about ("string
// expected for field 'name', got boolean"); `path` leads to the message holding that field and
// grows outwards as the error passes each level (".items[3]" then ".owner"), so the final text
// reads "Msg.owner.items[3]: <message>".
struct PbError {
    std::string path;
    std::string message;
    bool ownValue = false;    // about the value of a field of the innermost message: no segment for it
    bool unreadable = false;  // decode: bytes that are no tag or no value of an unknown field
    int topField = -1;        // encode: index of the outermost message's field it happened in

    PbError(std::string p, std::string m) : path(std::move(p)), message(std::move(m)) {}
    void Prepend(const std::string& segment) { path.insert(0, segment); }
};

// An error about the value of a field of the message being encoded or decoded.
inline PbError FieldError(std::string message) {
    PbError e("", std::move(message));
    e.ownValue = true;
    return e;
}

}  // namespace LuaPb
