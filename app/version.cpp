/*
 * Builds the version text from constants fixed at compile time, the commit string linked in from a
 * generated source and LuaJIT's own version macro.
 */
#include "version.hpp"

#include <fmt/format.h>
#include <luajit.h>

namespace App {

extern const char kCommit[];  // written by cmake/WriteCommit.cmake at every build

#ifdef KESTRUNE_DEVELOPMENT
constexpr const char* kBuildKind = "development";
#else
constexpr const char* kBuildKind = "release";
#endif

std::string VersionText() {
    return fmt::format("kestrune {} (commit {}, {} build, {})\n{}", KESTRUNE_VERSION, kCommit, kBuildKind,
                       KESTRUNE_BUILD_TYPE, LUAJIT_VERSION);
}

}  // namespace App
