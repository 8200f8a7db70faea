#pragma once

#include <string>

namespace App {

// "kestrune 0.1.0 (commit 1a2b3c4d5e6f, development build, RelWithDebInfo)\nLuaJIT 2.1.x": what
// `kestrune --version` and `kestrune version` print.
std::string VersionText();

}  // namespace App
