/*
 * Writes a small game that can be run at once. New refuses a folder in use, derives the game's
 * name from the folder, gathers every file's path and text in one list and writes them in order,
 * stopping at the first failure. The fixed texts are constants; the settings, the README and the
 * screen package are built around the name. These texts refer to each other by path and by name,
 * so a change in one often needs a change in another.
 */
#include "new_command.hpp"
#include "cli_checks.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace App {

namespace fs = std::filesystem;

namespace {

// The three folders must match the paths in New's file list: the Lua scripts, the UI package and
// the sounds are each written below the folder their group names here.
constexpr const char* kContent = R"({
  "groups": {
    "Lua": ["Assets/MainGame/Scripts/Lua"],
    "UI": ["Assets/MainGame/RawResources/UIPanels"],
    "Sound": ["Assets/MainGame/Sounds"]
  }
}
)";

// Tied to ScreenPackage by name: CreateObject asks for component "Main" of package "Game", and
// GetChild looks up the text called "message". The require at the top needs the proxy written as
// Common/SDKProxy.lua.
constexpr const char* kMain = R"(-- The game's main module: the host calls start() once, after start-up.
local SDKProxy = require("Common.SDKProxy")

local Main = {}

-- Seconds a headless run lasts (kestrune run --headless); a windowed run goes on until it is closed.
local HEADLESS_SECONDS = 1

function Main.start()
    print("Hello from " .. Engine.Application.productName)
    -- The screen: component "Main" of the UI package "Game" (RawResources/UIPanels/Game/package.json).
    UIPkg.UIConfig.SetDesignSize(1280, 720)
    local screen = Core.UIPackage.UIPackageManager.Instance:CreateObject("Game", "Main")
    UIPkg.UIRoot.inst:AddChild(screen)
    screen:MakeFullScreen()
    screen:GetChild("message").text = "Edit Core/Common/Main.lua and save: kestrune run --watch restarts the game."
    local elapsed = 0
    UpdateBeat:Add(function(deltaTime)
        elapsed = elapsed + deltaTime
        if Engine.Input.GetKeyDown(Engine.KeyCode.Escape)
            or (Engine.Application.isHeadless and elapsed >= HEADLESS_SECONDS) then
            print(string.format("Bye after %d frames", Engine.Time.frameCount))
            Core.EngineUtil.Quit()
        end
    end)
end

return Main
)";

// The table is a global as well as the module's result, and "SDKProxy or {}" keeps a table that is
// already there, so running the module again adds to it instead of replacing it.
constexpr const char* kProxy =
    R"(-- The host hands every SDK message (login, reward verification, remote configuration) to
-- SDKProxy.onSDKMessage as a JSON text with a numeric "msgId".
local cjson = require("cjson")

SDKProxy = SDKProxy or {}

function SDKProxy.onSDKMessage(jsonText)
    local message = cjson.decode(jsonText)
    print("SDK message " .. tostring(message.msgId))
end

return SDKProxy
)";

// A UI package source with the game's one screen: a title and a line of text.
std::string ScreenPackage(const std::string& title) {
    // The dump brings its own quotation marks and escapes, so the text below puts none around it:
    // a title of A "B" is inserted as "A \"B\"".
    const std::string quoted = nlohmann::json(title).dump();
    return R"({
  "name": "Game",
  "components": [
    {
      "name": "Main",
      "width": 1280,
      "height": 720,
      "children": [
        {"type": "graph", "name": "background", "width": 1280, "height": 720, "color": "#1B1F2A",
         "relations": ["width", "height"]},
        {"type": "text", "name": "title", "x": 40, "y": 30, "width": 1200, "height": 60,
         "text": )" +
           quoted + R"(, "fontSize": 40, "bold": true, "color": "#FFFFFF"},
        {"type": "text", "name": "message", "x": 40, "y": 110, "width": 1200, "height": 40,
         "text": "", "fontSize": 22, "color": "#A0C8FF"}
      ]
    }
  ]
}
)";
}

// The game's own settings: its name, and an identifier of its own, so that its preference store and
// its log are not those of every other game.
std::string SettingsText(const std::string& name) {
    std::string id;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte: letters are lowered, digits, '-' and '_' stay, and anything else
        // becomes '_', so "My Game-2" gives "my_game-2". The unsigned value is needed because
        // std::isalnum is undefined for a negative char.
        id += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : (c == '-' || c == '_' ? c : '_');
    }
    if (id.empty()) id = "game";
    // With the 12 characters of "com.example." in front, the longest identifier has 112.
    id.resize(std::min<std::size_t>(id.size(), 100));  // identifiers have at most 128 characters
    // The product name keeps its spelling, unlike the identifier. A folder name may hold bytes
    // that are not UTF-8; the replace handler substitutes them where the default one would throw.
    return "{\n  \"productName\": " +
           nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           ",\n  \"identifier\": \"com.example." + id + "\",\n  \"version\": \"1.0.0\"\n}\n";
}

std::string Readme(const std::string& name) {
    return "# " + name +
           "\n"
           "A game for the Kestrune host: its Lua scripts are in Assets/MainGame/Scripts/Lua, and it "
           "starts "
           "in Core/Common/Main.lua.\n"
#ifdef KESTRUNE_DEVELOPMENT
           "Run it with `kestrune run " +
           name +
           " --watch`: each save restarts it in place (add `--headless` to run without a window); "
#else
           "Run it with `kestrune run " +
           name +
           "` (add `--headless` to run without a window); "
#endif
           "`kestrune pack " +
           name + " OUT` builds its content.\n";

    name + "` (add `--headless` to run without a window); `kestrune pack " + name +
        " OUT` builds its content. Its name and identifier are in settings.json.\n";
}

}  // namespace

CLI::App* AddNewCommand(CLI::App& app, NewArguments& args) {
    CLI::App* cmd = app.add_subcommand(
        "new", "Write a minimal game (content.json, a main module showing a screen, an SDK proxy)");
    cmd->add_option("dir", args.dir, "Folder for the game: new, or empty")->required()->check(NonEmptyPath());
    return cmd;
}

int New(const NewArguments& args) {
    const fs::path dir = args.dir;
    std::error_code ec;
    // A missing folder passes and is created with the first file. An existing file is refused, as
    // is a folder with anything in it, so no file of the user's is overwritten.
    if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
        std::fprintf(stderr,
                     "kestrune new: %s already exists and is not an empty folder: choose a new name\n",
                     dir.string().c_str());
        return 1;
    }
    // Made absolute and normalised first, so that "games/../demo" is named "demo". A path ending
    // in a slash or in "." has an empty filename, which is why each use below has a fallback.
    const std::string name = fs::absolute(dir).lexically_normal().filename().string();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"content.json", kContent},
        {"settings.json", SettingsText(name.empty() ? "game" : name)},
        {"README.md", Readme(name.empty() ? dir.string() : name)},
        {"Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", kMain},
        {"Assets/MainGame/Scripts/Lua/Common/SDKProxy.lua", kProxy},
        {"Assets/MainGame/RawResources/UIPanels/Game/package.json",
         ScreenPackage(name.empty() ? dir.string() : name)},
        // The folder of a group without content yet (hidden files are not packed).
        {"Assets/MainGame/Sounds/.keep", ""},
    };
    for (const auto& [path, text] : files) {
        const fs::path file = dir / path;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary);
        out << text;
        out.close();
        // Checked after close, because buffered text may reach the disk only then and a full disk
        // would show up no earlier. The error code holds a failure to create the folder; a failed
        // write has no further reason to print. Files written before the failure stay.
        if (ec || !out) {
            std::fprintf(stderr, "kestrune new: cannot write %s%s\n", file.string().c_str(),
                         ec ? (": " + ec.message()).c_str() : "");
            return 1;
        }
    }
    std::printf("Wrote a new game to %s; run it with: kestrune run %s\n", dir.string().c_str(),
                dir.string().c_str());
    return 0;
}

}  // namespace App
