#pragma once

#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace LuaBind {

// The source of Lua script text. Creating one makes it the binding layer's single script source (the
// last one created wins; destroying it unregisters it). `require` asks it for the module name with
// every "." turned into "/", a file run by name asks for that name. Main thread only.
class ScriptLoader {
  public:
    ScriptLoader();
    virtual ~ScriptLoader();
    ScriptLoader(const ScriptLoader&) = delete;
    ScriptLoader& operator=(const ScriptLoader&) = delete;

    static ScriptLoader* Current() noexcept;

    // The bytes of a script, or empty when there is none. The base reads "<folder>/<fileName>" (".lua"
    // appended when missing) from its search folders on disk, in order.
    virtual std::vector<std::uint8_t> ReadFile(const std::string& fileName);

    // Whether `bytes`, read for `fileName`, may run as LuaJIT bytecode. LuaJIT does not verify bytecode,
    // so a damaged or foreign chunk can crash the host: only a source that can tell the bytes are its
    // own build's compiled script says yes. The base, reading plain files, never does.
    virtual bool TrustsBytecode(const std::string& fileName, const std::vector<std::uint8_t>& bytes) const;

    void AddSearchFolder(std::filesystem::path folder);
    const std::vector<std::filesystem::path>& SearchFolders() const noexcept { return folders_; }

  private:
    std::vector<std::filesystem::path> folders_;
};

// "name" -> "name.lua"; a name already ending in ".lua" is kept.
std::string WithLuaSuffix(const std::string& fileName);

// Makes the script source the only source of Lua code: its searcher follows the preload searcher in
// package.loaders and the path and cpath searchers are gone (package.path and package.cpath are empty,
// package.loadlib is removed); loadfile and dofile read through the script source too. Scripts load as
// text unless the source trusts them as bytecode, and load and loadstring take text only.
void InstallScriptSearcher(lua_State* L);

// Loads a script's bytes as the chunk `chunkName` in text mode, or binary too when the current script
// source trusts them as bytecode; a binary chunk it does not trust is refused with a message saying
// why. Returns the status of luaL_loadbufferx, the chunk or the message pushed.
int LoadScriptChunk(lua_State* L, const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                    const std::string& chunkName);

// Loads a script's bytes as a chunk named after the file; throws LuaScriptException on a syntax error.
void LoadScript(lua_State* L, const std::vector<std::uint8_t>& bytes, const std::string& fileName);

}  // namespace LuaBind
