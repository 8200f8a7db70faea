/*
 * Builds a Lua stack traceback that keeps the game's frames and drops the binding layer's. A first
 * pass over the stack marks Lua frames by chunk name, a second settles the C frames from their
 * callers, and the frames left are formatted by level. The text is then appended to an error
 * message, unless the message carries one already.
 */
#include "luabind/traceback.hpp"

#include <fmt/format.h>

#include <vector>

#include "luabind/c_stack_guard.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/runtime_script.hpp"

namespace LuaBind {

namespace {

// As luaL_traceback: the first frames and the last ones of a deep stack, "..." between.
constexpr std::size_t kFirstFrames = 11;
constexpr std::size_t kLastFrames = 11;

struct Frame {
    // Used to find the frame again with lua_getstack in the later passes, which works because L1
    // runs nothing in between.
    int level;
    bool isC;
    bool host;
};

std::string Line(const lua_Debug& ar) {
    std::string line = fmt::format("\n\t{}:", ar.short_src);
    // A C function has currentline -1, so its entry starts with "[C]:" and no number.
    if (ar.currentline > 0) line += fmt::format("{}:", ar.currentline);
    if (ar.namewhat && *ar.namewhat) {
        line += fmt::format(" in function '{}'", ar.name ? ar.name : "?");
    } else if (*ar.what == 'm') {
        line += " in main chunk";
    } else {
        line += fmt::format(" in function <{}:{}>", ar.short_src, ar.linedefined);
    }
    return line;
}

}  // namespace

bool IsHostChunk(std::string_view source) noexcept {
    if (source == kClassTablesChunk || source == kCStackGuardChunk) return true;
    std::string_view script = kRuntimeScriptName;
    // Lua keeps a file's chunk name with '@' in front, hence the extra character. The size test
    // comes first, so front() is not called on an empty source.
    return source.size() == script.size() + 1 && source.front() == '@' && source.substr(1) == script;
}

std::string GameTraceback(lua_State* L1, int level) {
    // Only what decides is read for every frame: a stack overflow leaves tens of thousands.
    std::vector<Frame> frames;
    lua_Debug ar;
    for (int i = level; lua_getstack(L1, i, &ar); ++i) {
        if (!lua_getinfo(L1, "S", &ar)) break;
        const bool isC = *ar.what == 'C';
        frames.push_back({i, isC, !isC && IsHostChunk(ar.source)});
    }
    // A C function is the host's when the host called it or when Lua cannot name it (callers first).
    for (std::size_t i = frames.size(); i-- > 0;) {
        // The caller is at i + 1 and already settled, so a chain of C functions below a host frame
        // is marked as a whole.
        Frame& frame = frames[i];
        if (!frame.isC) continue;
        frame.host =
            i + 1 == frames.size() || frames[i + 1].host ||
            !(lua_getstack(L1, frame.level, &ar) && lua_getinfo(L1, "n", &ar) && ar.namewhat && *ar.namewhat);
    }
    std::vector<int> shown;
    for (const Frame& frame : frames)
        if (!frame.host) shown.push_back(frame.level);

    std::string text = "stack traceback:";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // With 30 frames, entries 0 to 10 are written, then i jumps to 30 - 11 = 19, leaving out
        // 8. With 22 nothing is cut.
        if (shown.size() > kFirstFrames + kLastFrames && i == kFirstFrames) {
            text += "\n\t...";
            i = shown.size() - kLastFrames;
        }
        if (lua_getstack(L1, shown[i], &ar) && lua_getinfo(L1, "Sln", &ar)) text += Line(ar);
    }
    return text;
}

void PushGameTraceback(lua_State* L, lua_State* L1, std::string_view message, int level) {
    // The text goes onto L, while the frames are read from L1, which may be another coroutine.
    std::string text(message);
    if (text.find("\nstack traceback:\n") == std::string::npos) {
        text += '\n';
        text += GameTraceback(L1, level);
    }
    lua_pushlstring(L, text.data(), text.size());
}

}  // namespace LuaBind
