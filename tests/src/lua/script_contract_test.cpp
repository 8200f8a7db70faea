/*
 * Checks the API that is bound into a Lua state against a table of expected classes and members,
 * without running a script. The suite binds the API once and generates the stub text from it; the
 * contract tests only read those two shared results. Classes are looked up in the state's own
 * tables, while members are searched for as text in the stubs, so a change in the stub format
 * affects these tests as much as a change in the bindings. The delegate test asks the factory
 * directly about exact C++ types.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "content/asset_types.hpp"
#include "content/scene_manager.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/api_record.hpp"
#include "luabind/api_stubs.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/state.hpp"
#include "net/http_completed_action.hpp"
#include "script_api/script_api.hpp"

namespace {

// The script contract as data: every row a class (by its Lua path), its members and their kind.
enum class Kind { Function, Method, Constructor, Property, Event };
// A class with members of several kinds has one row for each kind, under the same path.
struct Row {
    const char* cls;
    std::vector<const char*> members;
    Kind kind;
};

// Only dots separate the levels of a path: "Core.ComponentSingleton_Core_Sound_SoundManager" is
// one table inside Core, underscores included. The "Core" row is a special case, whose member may
// be a function or a class of its own.
const std::vector<Row> kContract = {
    {"Core.LocalStorage",
     {"SetStorage", "DeleteAll", "DeleteKey", "HasKey", "GetBool", "GetFloat", "GetInt", "GetString",
      "SetBool", "SetFloat", "SetInt", "SetString"},
     Kind::Function},
    {"Core.UserLocalStorage",
     {"SetUserId", "DeleteKey", "HasKey", "GetBool", "GetFloat", "GetInt", "GetString", "SetBool", "SetFloat",
      "SetInt", "SetString"},
     Kind::Function},
    {"Core.UserLocalStorage", {"New"}, Kind::Constructor},
    {"Core.EngineUtil",
     {"SetActiveScene", "GetRuntimePlatform", "UpdateEnvironment", "Quit", "SetCopyText", "GetCopyText",
      "GetProductName", "OpenUrl", "GetIdentifier"},
     Kind::Function},
    {"Core.EngineUtil", {"isEditor", "isDebugBuild", "SkyBoxMaterial"}, Kind::Property},
    {"Core.LuaConsole", {"AddCommand", "RemoveCommand"}, Kind::Function},
    {"Core.LuaConsole", {"New"}, Kind::Constructor},
    {"Core.LuaHttpUtil", {"Get", "Post"}, Kind::Function},
    {"Core.LuaHttpUtil", {"New"}, Kind::Constructor},
    {"Core.Sha1Util", {"Compute"}, Kind::Function},
    {"Core.PreferenceKeysUtil", {"GetLocalData", "GetLocalDataText", "SetLocalDataText"}, Kind::Function},
    {"Core.PreferenceKeysUtil", {"New"}, Kind::Constructor},
    {"Core.AesUtil", {"EncryptString", "DecryptString"}, Kind::Function},
    {"Core.AesUtil", {"New"}, Kind::Constructor},
    {"Core.Sha256Util", {"Compute"}, Kind::Function},
    {"Core.Sha256Util", {"New"}, Kind::Constructor},
    {"Core.UrlCoderUtil", {"Encode", "Decode"}, Kind::Function},
    {"Core.UrlCoderUtil", {"New"}, Kind::Constructor},
    {"Core.Base64Util", {"Base64ToHex", "HexToBase64"}, Kind::Function},
    {"Core.Base64Util", {"New"}, Kind::Constructor},
    {"Core.Console",
     {"GetCommand", "Startup", "Shutdown", "AddInstanceCommand", "AddInstanceCommands", "AddStaticCommand",
      "AddStaticCommands", "RemoveInstanceCommand", "RemoveStaticCommand", "RemoveInstanceCommands",
      "RemoveStaticCommands", "AddUserInfo", "RemoveUserInfo", "AddCustomItem", "AddCommand",
      "RemoveCommand"},
     Kind::Function},
    {"Core.Console", {"IsEnable", "Visible"}, Kind::Property},
    {"Core.Console", {"SwitchEvent"}, Kind::Event},
    {"Core.Console", {"New"}, Kind::Constructor},
    {"Core", {"HttpCompletedAction"}, Kind::Function},
    {"Core.ComponentSingleton_Core_UIPackage_UIPackageManager", {"GetInstance"}, Kind::Function},
    {"Core.ComponentSingleton_Core_UIPackage_UIPackageManager", {"Instance"}, Kind::Property},
    {"Core.ComponentSingleton_Core_UIPackage_UIPackageManager", {"RegisterSelf", "Dispose"}, Kind::Method},
    {"Core.ComponentSingleton_Core_SDK_SDKManager", {"GetInstance"}, Kind::Function},
    {"Core.ComponentSingleton_Core_SDK_SDKManager", {"Instance"}, Kind::Property},
    {"Core.ComponentSingleton_Core_SDK_SDKManager", {"RegisterSelf", "Dispose"}, Kind::Method},
    {"Core.ComponentSingleton_Core_SDK_ADManager", {"GetInstance"}, Kind::Function},
    {"Core.ComponentSingleton_Core_SDK_ADManager", {"Instance"}, Kind::Property},
    {"Core.ComponentSingleton_Core_SDK_ADManager", {"RegisterSelf", "Dispose"}, Kind::Method},
    {"Core.ComponentSingleton_Core_Sound_SoundManager", {"GetInstance"}, Kind::Function},
    {"Core.ComponentSingleton_Core_Sound_SoundManager", {"Instance"}, Kind::Property},
    {"Core.ComponentSingleton_Core_Sound_SoundManager", {"RegisterSelf", "Dispose"}, Kind::Method},
    {"Core.Singleton_Core_FS_ResourcesManager", {"GetInstance"}, Kind::Function},
    {"Core.Singleton_Core_FS_ResourcesManager", {"Instance"}, Kind::Property},
    {"Core.Singleton_Core_FS_ResourcesManager", {"New"}, Kind::Constructor},
    {"Core.Singleton_Core_Net_RemoteManager", {"GetInstance"}, Kind::Function},
    {"Core.Singleton_Core_Net_RemoteManager", {"Instance"}, Kind::Property},
    {"Core.Singleton_Core_Net_RemoteManager", {"New"}, Kind::Constructor},
    {"Core.UIPackage.UIPackageManager", {"LoadPackage", "RegisterFont", "CreateObject"}, Kind::Method},
    {"Core.UIPackage.UIPackageLoader", {"New"}, Kind::Constructor},
    {"Core.FS.ResourcesManager", {"Get"}, Kind::Method},
    {"Core.FS.ResourcesManager", {"New"}, Kind::Constructor},
    {"Core.Net.RemoteManager", {"Register", "Get", "UnRegister", "CreateConnection"}, Kind::Method},
    {"Core.Net.RemoteManager", {"New"}, Kind::Constructor},
    {"Core.Net.Remote", {"Initial", "Connect", "Dispose"}, Kind::Method},
    {"Core.Net.Remote", {"Name", "State"}, Kind::Property},
    {"Core.Net.Remote", {"New"}, Kind::Constructor},
    {"Core.SDK.SDKManager", {"Login", "InitSDK", "StopAnti", "GetRemoteInfo", "GetUserId"}, Kind::Method},
    {"Core.SDK.ADManager", {"Initial", "SetOAId", "LoadAdVideo", "OnRewardVerify"}, Kind::Method},
    {"Core.Sound.SoundManager",
     {"PlaySound", "LoadSound", "SetSoundVolume", "SetMute", "StopAllSounds", "ClearUnusedSounds"},
     Kind::Method},
};

// Classes of subsystems still being built (class -> what it is): their missing rows are listed as
// skipped, by name, not failed. Every subsystem of the tables is built now.
const std::map<std::string, std::string> kNotYetBuilt = {};

class ScriptContract : public ::testing::Test {
  protected:
    // Done once for the suite, as the tests only read the results. The order matters: recording
    // starts before the API is bound, and the stubs can describe the bindings only after BindApi
    // has run.
    static void SetUpTestSuite() {
        LuaBind::Api::StartRecording();
        state = std::make_unique<LuaBind::LuaState>();
        Core::Lua::BindApi(*state);
        stubs = LuaBind::GenerateLuaLSStubs(*state);
    }
    // Closes the state at the end of the suite and not during static destruction, when other
    // static objects might already be gone.
    static void TearDownTestSuite() { state.reset(); }

    // The class table by its Lua path, or false: read without calling any getter.
    static bool ClassExists(const std::string& path) {
        lua_State* L = state->L();
        // The walk begins at the globals table and keeps exactly one value on the stack.
        // "Core.FS.ResourcesManager" is looked up as Core, then FS, then ResourcesManager.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        std::size_t start = 0;
        while (true) {
            const std::size_t dot = path.find('.', start);
            // For the last part `dot` is npos; the length is then larger than what is left, and
            // substr stops at the end of the path.
            const std::string part = path.substr(start, dot - start);
            // A missing level leaves nil here. The loop ends with that value still on the stack,
            // so the test and the pop below work the same for each way out.
            if (!lua_istable(L, -1)) break;
            lua_pushlstring(L, part.data(), part.size());
            lua_rawget(L, -2);
            // Drops the parent table from beneath its child, which keeps the depth at one however
            // long the path is.
            lua_remove(L, -2);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        // A function counts too, so the "Core" row can also be met by a plain function in that
        // table.
        const bool found = lua_istable(L, -1) || lua_isfunction(L, -1);
        lua_pop(L, 1);
        return found;
    }

    // Described by the reference generated from the state (which reads every member from its tables).
    static bool Present(const std::string& cls, const std::string& member, Kind kind) {
        // Kinds are told apart only as two groups: properties and events are both field lines,
        // while functions, methods and constructors are all function lines, with '.' or ':'
        // accepted for each. A method that was bound as a plain function would still be found.
        for (const auto& [file, text] : stubs) {
            if (kind == Kind::Property || kind == Kind::Event) {
                // The class name must be followed by a line break or a space. A search for the
                // bare name could stop at a longer one: "Core.Net.Remote" is also the beginning of
                // "Core.Net.RemoteManager".
                const auto start = text.find("---@class " + cls + "\n") != std::string::npos
                                       ? text.find("---@class " + cls + "\n")
                                       : text.find("---@class " + cls + " ");
                if (start == std::string::npos) continue;
                // Field lines do not carry their class, so the search is limited to the text
                // between the class header and its "= {}" line. Without that line, the rest of the
                // text is searched.
                const auto end = text.find(cls + " = {}", start);
                // The space after the member keeps a name from matching a longer one that begins
                // with it.
                if (text.substr(start, end - start).find("---@field " + member + " ") != std::string::npos)
                    return true;
            } else if (text.find("function " + cls + "." + member + "(") != std::string::npos ||
                       text.find("function " + cls + ":" + member + "(") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Shared by all tests of the suite and empty until SetUpTestSuite has run; a test that changed
    // either of the two would affect those after it.
    static inline std::unique_ptr<LuaBind::LuaState> state;
    static inline std::map<std::string, std::string> stubs;
};

TEST_F(ScriptContract, EveryRowOfTheTablesExistsInLua) {
    // A set, because a class with several rows would otherwise be listed once for each of them.
    std::set<std::string> skipped;
    for (const auto& row : kContract) {
        const std::string cls = row.cls;
        // "Core" is the table that holds the other classes, so its row skips the class check and
        // is tested member by member.
        const bool function = cls == "Core" && row.kind == Kind::Function;
        if (!function && !ClassExists(cls)) {
            // Only a class named in kNotYetBuilt is excused. That map is empty now, so each
            // missing class or member is a failure.
            if (auto why = kNotYetBuilt.find(cls); why != kNotYetBuilt.end()) {
                skipped.insert(cls + " (" + why->second + ")");
                continue;
            }
            // Does not end the test, so one run names each class that is missing.
            ADD_FAILURE() << cls << " is not registered";
            continue;
        }
        for (const char* member : row.members) {
            if (function) {
                EXPECT_TRUE(Present("Core", member, row.kind) || ClassExists(cls + "." + member)) << member;
                continue;
            }
            const bool present = Present(cls, member, row.kind);
            // Covers a class that is registered but still lacks some members: just those are
            // listed, and the ones present are checked as usual.
            if (!present && kNotYetBuilt.count(cls)) {
                skipped.insert(cls + "." + member + " (" + kNotYetBuilt.at(cls) + ")");
                continue;
            }
            EXPECT_TRUE(present) << cls << "." << member;
        }
    }
    // Printed for the reader only: these names do not change the test's result.
    for (const auto& name : skipped)
        std::cout << "[ SKIPPED  ] not built yet: " << name << "\n";
}

// Only the stub text is asked, so a class that is not registered passes here as well; the test
// above reports that for classes with a row in the contract. Giving one of these classes a
// constructor means changing both this list and the table.
TEST_F(ScriptContract, ClassesWithoutNewInTheTablesCannotBeCreated) {
    for (const char* cls :
         {"Core.LocalStorage", "Core.EngineUtil", "Core.Sha1Util", "Core.FS.AssetManager",
          "Core.SDK.SDKManager", "Core.Sound.SoundManager", "Core.UIPackage.UIPackageManager"}) {
        EXPECT_FALSE(Present(cls, "New", Kind::Constructor)) << cls;
    }
}

TEST_F(ScriptContract, DelegateShapesTheFactoryCanCreate) {
    using Engine::Delegate;
    using LuaBind::DelegateFactory;
    EXPECT_TRUE(DelegateFactory::IsRegistered(typeid(Core::HttpCompletedAction)));
    // type_index wraps the typeid results because type_info cannot be copied into an initializer
    // list. Shapes are compared as exact types: a delegate that takes `const std::string&` is not
    // the same as one that takes `std::string`, so each signature needs its own registration.
    for (const std::type_index& shape :
         {std::type_index(typeid(Delegate<void()>)), std::type_index(typeid(Delegate<void(int)>)),
          std::type_index(typeid(Delegate<void(const std::string&)>)),
          std::type_index(typeid(Delegate<void(bool)>)), std::type_index(typeid(Delegate<bool(int)>)),
          std::type_index(typeid(Delegate<int(int, int)>)), std::type_index(typeid(Delegate<int(int)>)),
          std::type_index(typeid(Delegate<bool()>)),
          std::type_index(typeid(Delegate<void(std::shared_ptr<Engine::AsyncOperation>)>)),
          std::type_index(typeid(Delegate<void(Engine::Texture2D*)>)),
          std::type_index(typeid(Engine::LogCallback))}) {
        // name() gives the implementation's own spelling of the type, which may be mangled, but it
        // is enough to tell which shape failed.
        EXPECT_TRUE(DelegateFactory::IsRegistered(shape)) << shape.name();
    }
}

}  // namespace
