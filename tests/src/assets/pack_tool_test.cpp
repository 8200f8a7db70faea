/*
 * Drives the kestrune program from outside, through a shell, and judges it by its exit code, its
 * output and the files it leaves. PackToolTest writes a source tree of three groups; its tests
 * change the tree, run `pack`, and then compare the output by bytes or load it back through a
 * runtime and asset managers. PackedScriptsTest turns the tree into a game for the `run` command,
 * whose script reports how loading went. The codes expected here are 0 for success, 1 for bad
 * content or a failed build or run, and 2 for wrong arguments.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lua.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "assets/asset_manager.hpp"
#include "assets/path_util.hpp"
#include "assets/scene_object.hpp"
#include "content_files.hpp"
#include "engine/node.hpp"
#include "support/png_header.hpp"
#include "support/runtime_fixture.hpp"
#include "support/sound_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The exit code is -1 when the process did not end by itself, for example when a signal killed it.
struct Result {
    int exitCode;
    std::string output;  // standard output and standard error
};

// Runs a shell command line and collects what it prints.
Result RunShell(const std::string& command) {
    // The pipe carries standard output only, so a command has to end in 2>&1 for its errors to
    // show up in the result.
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    // The count from fread is used, not a closing zero, so output with zero bytes is kept whole. A
    // count of 0 means the other end is closed.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    // pclose waits for the process and returns a wait status, not the exit code, so the code has
    // to be taken out with the macros.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The arguments reach the shell as they are. That lets a test write '' for an empty argument, but
// paths with spaces or shell signs would need quotes.
Result RunKestrune(const std::string& args) {
    return RunShell(std::string(KESTRUNE_EXE) + " " + args + " 2>&1");
}

using ContentTest::Read;
using ContentTest::Write;

// Every file below `root`: relative path -> bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Relative paths make two folders comparable, and the sorted map makes the result independent
    // of the order in which the directory is read.
    std::map<std::string, std::string> files;
    // A folder that is not there counts as empty, as the iterator would throw on it.
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Folders themselves are not recorded, so an extra empty one goes unnoticed.
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = Read(e.path());
    }
    return files;
}

// A 1x1 PNG, written out byte for byte.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
    "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae\x42`\x82",
    70);

class PackToolTest : public ::testing::Test {
  protected:
    // This only writes files and removes none. A test that calls it again to restore the tree must
    // first delete `src`, or whatever a case added would stay.
    void SetUp() override {
        Write(src / "content.json", R"({"groups": {"Lua": ["Assets/Game/Lua"], "UI": ["Assets/Game/UI"],
                                        "Sound": ["Assets/Game/Sounds"]}})");
        Write(src / "Assets/Game/Lua/Core/Common/Main.lua", "return {start = function() print('hi') end}");
        // The run of dashes is one long Lua comment, so the file is large but still a valid
        // script.
        Write(src / "Assets/Game/Lua/Util.lua", std::string(5000, '-') + "\nreturn {}");
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end. The 10 takes in the nine bytes written and the literal's closing zero.
        Write(src / "Assets/Game/UI/Login_fui.bytes", std::string("\0\1binary\xff", 10));
        Write(src / "Assets/Game/UI/atlas.png", kPng);
        Write(src / "Assets/Game/UI/font.ttf", std::string("\0\1\0\0glyphs", 10));
        Write(src / "Assets/Game/UI/Panel.prefab", R"({"name": "Panel", "children": [{"name": "Button"}]})");
        Write(src / "Assets/Game/UI/Menu.scene", R"({"roots": [{"name": "MenuRoot"}]})");
        Write(src / "Assets/Game/Sounds/click.wav", TestSupport::ToneWav(0.05));
        Write(src / "Assets/Game/Sounds/.keep", "");
    }

    // `extra` must start with a space, because it is joined straight to the output path.
    Result Pack(const fs::path& out, const std::string& extra = "") {
        return RunKestrune("pack " + src.string() + " " + out.string() + extra);
    }

    // Declared before `src` and `out`, which are built from its path: members are initialised in
    // the order of their declaration.
    TestSupport::TempDir tmp;
    fs::path src = tmp.Path() / "src";
    // SetUp does not create this folder, so a test can tell from its absence that a failed first
    // build wrote nothing.
    fs::path out = tmp.Path() / "out";
};

TEST_F(PackToolTest, PackedContentLoadsBackForEveryAssetType) {
    auto r = Pack(out, " --verbose");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The eight files and the binding layer's runtime script, which the content build adds by itself.
    EXPECT_NE(r.output.find("Packed 9 assets in 3 groups"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(".keep"), std::string::npos) << "hidden files are no content";
    // Twelve bundles: nine assets and a manifest for each of the three groups.
    EXPECT_NE(r.output.find("[12/12] UI UI_Manifest.txt -> "), std::string::npos)
        << "a plain line per bundle with --verbose";

    auto options = TestSupport::TestRuntimeOptions(tmp);
    // The default folder of the options is replaced by the pack's output. This has to happen
    // before the runtime is built, and the managers come after it because they read their
    // manifests at once.
    options.streamingAssetsDir = out;
    Engine::Runtime runtime(options);
    Core::FS::AssetManager lua("Lua"), ui("UI"), sound("Sound");

    auto main = lua.Load<Engine::TextAsset>("Assets/Game/Lua/Core/Common/Main.lua");
    ASSERT_TRUE(main && main->Get<Engine::TextAsset>());
    // Compared with the source file itself, so whatever packing does to the bytes must be undone
    // on loading.
    EXPECT_EQ(main->Get<Engine::TextAsset>()->Bytes(), Read(src / "Assets/Game/Lua/Core/Common/Main.lua"));
    auto util = lua.Load<Engine::TextAsset>("Assets/Game/Lua/Util.lua");
    EXPECT_EQ(util->Get<Engine::TextAsset>()->Bytes(), Read(src / "Assets/Game/Lua/Util.lua"));
    auto runtimeScript = lua.Load<Engine::TextAsset>("Assets/LuaBind/Lua/LuaBind.lua");
    ASSERT_TRUE(runtimeScript && runtimeScript->Get<Engine::TextAsset>());
    EXPECT_EQ(runtimeScript->Get<Engine::TextAsset>()->Bytes(),
              Read(fs::path(LUABIND_SCRIPT_DIR) / "LuaBind.lua"));

    auto fui = ui.Load<Engine::TextAsset>("Assets/Game/UI/Login_fui.bytes");
    EXPECT_EQ(fui->Get<Engine::TextAsset>()->Bytes(), std::string("\0\1binary\xff", 10));
    auto atlas = ui.Load<Engine::Texture2D>("Assets/Game/UI/atlas.png")->Get<Engine::Texture2D>();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Width(), 1);
    auto font = ui.Load<Engine::Font>("Assets/Game/UI/font.ttf")->Get<Engine::Font>();
    ASSERT_TRUE(font);
    // The font's bytes are not a real font: packing and loading must pass them on without parsing
    // them.
    EXPECT_EQ(font->Bytes(), std::string("\0\1\0\0glyphs", 10));
    auto panel = ui.Load<Engine::Node>("Assets/Game/UI/Panel.prefab");
    ASSERT_TRUE(panel->Get<Engine::Node>());
    EXPECT_NE(panel->Get<Engine::Node>()->FindChild("Button"), nullptr);
    auto menu = ui.Load<Core::FS::SceneObject>("Assets/Game/UI/Menu.scene")->Get<Core::FS::SceneObject>();
    menu->Load(true);
    EXPECT_EQ(runtime.ActiveScene().Name(), "Menu");
    EXPECT_NE(Engine::Node::Find("MenuRoot"), nullptr);

    auto click = sound.Load<Engine::AudioData>("Assets/Game/Sounds/click.wav")->Get<Engine::AudioData>();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Bytes(), Read(src / "Assets/Game/Sounds/click.wav"));
    EXPECT_FALSE(sound.CheckValidAssetPath("Assets/Game/Sounds/.keep"));
}

// --bytecode stores the Lua group's scripts as LuaJIT bytecode under the name the script loader gives
// them, so an error keeps its file and line; a script that does not compile fails the build.
TEST_F(PackToolTest, BytecodeKeepsFileAndLineAndRefusesScriptsThatDoNotCompile) {
    Write(src / "Assets/Game/Lua/Util.lua", "local M = {}\nfunction M.f()\n  error('boom')\nend\nreturn M");
    auto r = Pack(out, " --bytecode");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto options = TestSupport::TestRuntimeOptions(tmp);
    options.streamingAssetsDir = out;
    Engine::Runtime runtime(options);
    Core::FS::AssetManager lua("Lua"), ui("UI");
    const std::string bytes =
        lua.Load<Engine::TextAsset>("Assets/Game/Lua/Util.lua")->Get<Engine::TextAsset>()->Bytes();
    ASSERT_TRUE(bytes.starts_with("\x1bLJ")) << "LuaJIT bytecode";
    EXPECT_EQ(ui.Load<Engine::Font>("Assets/Game/UI/font.ttf")->Get<Engine::Font>()->Bytes(),
              std::string("\0\1\0\0glyphs", 10))
        << "other groups are left as they are";

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // A bytecode chunk carries its own name, so the one given here is ignored and the name in the
    // error below must come from the pack.
    ASSERT_EQ(luaL_loadbuffer(L, bytes.data(), bytes.size(), "=not used"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The chunk left its module table on the stack. The failing call then takes the function `f`
    // off and leaves its error message on top.
    lua_getfield(L, -1, "f");
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "Util.lua:3: boom");
    lua_close(L);

    Write(src / "Assets/Game/Lua/Util.lua", "local M = {}\nM.f = = 1\nreturn M");
    r = Pack(out, " --bytecode");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find((src / "Assets/Game/Lua/Util.lua").string() + ": Util.lua:2:"), std::string::npos)
        << r.output;
}

TEST_F(PackToolTest, SameInputGivesTheSameBytes) {
    ASSERT_EQ(Pack(out).exitCode, 0);
    ASSERT_EQ(Pack(tmp.Path() / "again").exitCode, 0);
    const auto first = Snapshot(out), second = Snapshot(tmp.Path() / "again");
    // 8 + 1 + 3 + 3 = 15.
    EXPECT_EQ(first.size(), 15u)
        << "eight assets, the runtime script, three manifests, the build's state, record and lock";
    // The build's own files are compared too, so this fails if one of them records the output
    // folder or the moment of the build.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.count("Linux/Lua/" + Core::PathUtil::GetAssetBundleName("Lua", "Lua_Manifest.txt")));
    // The platform's name becomes the first folder level of the output, in place of "Linux".
    ASSERT_EQ(Pack(tmp.Path() / "android", " --platform Android").exitCode, 0);
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "android/Android/UI"));
}

TEST_F(PackToolTest, RebuildRewritesOnlyWhatChangedAndDeletesWhatWasRemoved) {
    ASSERT_EQ(Pack(out).exitCode, 0);
    struct stat before {};
    const auto stamp = [](const fs::path& f) {
        struct stat st {};
        ::stat(f.c_str(), &st);
        // The inode is part of the stamp because a file replaced by renaming another over it gets
        // a new one, even if both were written at the same instant. The time is brought to
        // nanoseconds: seconds * 1,000,000,000 + the rest.
        return std::pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL);
    };
    (void)before;
    const fs::path luaDir = out / "Linux/Lua";
    const auto bundleOf = [&](const std::string& p) {
        return luaDir / Core::PathUtil::GetAssetBundleName("Lua", p);
    };
    const fs::path mainBundle = bundleOf("Assets/Game/Lua/Core/Common/Main.lua");
    const fs::path utilBundle = bundleOf("Assets/Game/Lua/Util.lua");
    const fs::path uiDir = out / "Linux/UI";
    // Nothing in the UI group is going to change, so its bundles, the manifest among them, must
    // keep both inode and time.
    std::map<std::string, std::pair<ino_t, long long>> uiStamps;
    for (const auto& e : fs::directory_iterator(uiDir))
        uiStamps[e.path().string()] = stamp(e.path());
    const auto utilStamp = stamp(utilBundle);

    Write(src / "Assets/Game/Lua/Util.lua", "return {changed = true}");
    fs::remove(src / "Assets/Game/Lua/Core/Common/Main.lua");
    auto r = Pack(out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("1 removed"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(mainBundle));
    // The bundle's name depends on the asset's path, not its content, so the changed script lands
    // in the same file and only the stamp tells that it was rewritten.
    EXPECT_NE(stamp(utilBundle), utilStamp);
    for (const auto& [file, s] : uiStamps)
        EXPECT_EQ(stamp(file), s) << file << " was rewritten";

    auto options = TestSupport::TestRuntimeOptions(tmp);
    options.streamingAssetsDir = out;
    Engine::Runtime runtime(options);
    Core::FS::AssetManager lua("Lua");
    // The removed script must leave the manifest as well, or a load would look for a bundle that
    // is gone.
    EXPECT_FALSE(lua.CheckValidAssetPath("Assets/Game/Lua/Core/Common/Main.lua"));
    EXPECT_EQ(lua.Load("Assets/Game/Lua/Util.lua")->Get<Engine::TextAsset>()->Bytes(),
              "return {changed = true}");
}

// Sets the modification time of every file below `root` an hour back, so that the next build trusts the
// stamps it records (stamps from the last seconds are compared by bytes).
void AgeFiles(const fs::path& root) {
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::hours(1));
    }
}

// A source file whose size and modification time are unchanged is taken as unchanged without being
// read; any other change is read and compared by bytes, and a damaged bundle is written again.
TEST_F(PackToolTest, SizeAndTimeDecideWhatIsReadAgain) {
    const fs::path util = src / "Assets/Game/Lua/Util.lua";
    const fs::path utilBundle =
        out / "Linux/Lua" / Core::PathUtil::GetAssetBundleName("Lua", "Assets/Game/Lua/Util.lua");
    ASSERT_EQ(Pack(out).exitCode, 0);
    // Aging both sides lets the following build record stamps old enough to be trusted. That build
    // itself still reads everything, and the one after it can skip all reading.
    AgeFiles(src);
    AgeFiles(out);
    auto r = Pack(out);  // every stamp changed: read, found the same, nothing written
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("0 bundles written, 12 unchanged"), std::string::npos) << r.output;
    r = Pack(out);
    EXPECT_NE(r.output.find("0 bundles written, 12 unchanged, 0 removed; 0.0 KB read"), std::string::npos)
        << "nothing read when nothing changed: " << r.output;

    // The steps run on one tree and one output folder, so each starts from what the step before
    // left.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;
        std::string utilBytes;  // what the bundle of Util.lua holds afterwards
    };
    const std::string original = Read(util);
    std::string sameSize = original;
    // One byte differs and the length does not, so only reading the file could reveal the change.
    sameSize.front() = '+';
    const Step steps[] = {
        {"same size and time: not read",
         [&] {
             // The time is saved before the write and put back after it, because writing alone
             // would give the file a new stamp and have it read.
             const auto time = fs::last_write_time(util);
             Write(util, sameSize);
             fs::last_write_time(util, time);
         },
         "0 bundles written", original},
        {"same bytes, new time: read, not written", [&] { Write(util, original); }, "0 bundles written",
         original},
        {"new bytes", [&] { Write(util, "return {changed = true}"); }, "1 bundle written",
         "return {changed = true}"},
        {"a damaged bundle",
         [&] {
             // Two builds are needed: the first records the aged source stamps, the second the
             // aged bundle stamps. Only then is the bundle trusted by its stamp, so that the
             // damage must show as a changed one.
             AgeFiles(src);
             ASSERT_EQ(Pack(out).exitCode, 0);
             AgeFiles(out);
             ASSERT_EQ(Pack(out).exitCode, 0);
             Write(utilBundle, "damaged");
         },
         "1 bundle written", "return {changed = true}"},
    };
    for (const auto& step : steps) {
        step.change();
        r = Pack(out);
        ASSERT_EQ(r.exitCode, 0) << step.what << "\n" << r.output;
        EXPECT_NE(r.output.find(step.expected), std::string::npos) << step.what << "\n" << r.output;
        auto options = TestSupport::TestRuntimeOptions(tmp);
        options.streamingAssetsDir = out;
        Engine::Runtime runtime(options);
        Core::FS::AssetManager lua("Lua");
        // Loading the script back shows what the bundle really holds. In the first step these are
        // still the old bytes, although the source has new ones.
        auto asset = lua.Load<Engine::TextAsset>("Assets/Game/Lua/Util.lua");
        ASSERT_TRUE(asset && asset->Get<Engine::TextAsset>()) << step.what;
        EXPECT_EQ(asset->Get<Engine::TextAsset>()->Bytes(), step.utilBytes) << step.what;
    }
}

// Bad content fails with the file named, and the output of an earlier good build is left exactly as it was.
TEST_F(PackToolTest, BadContentFailsNamingTheFileAndWritesNothing) {
    ASSERT_EQ(Pack(out).exitCode, 0);
    const auto good = Snapshot(out);
    // `named` and `message` are looked for separately, so the output must tell both where the
    // trouble is and what it is.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::string named;
        const char* message;
    } cases[] = {
        {"no content.json", [](const fs::path& s) { fs::remove(s / "content.json"); }, "content.json",
         "not found"},
        {"unknown key",
         [](const fs::path& s) { Write(s / "content.json", R"({"groups": {}, "grups": {}})"); },
         "content.json", "unknown key \"grups\""},
        {"malformed JSON",
         [](const fs::path& s) { Write(s / "content.json", "{\"groups\": {\n  \"Lua\": [}"); },
         "content.json", "line 2"},
        {"number out of range",
         [](const fs::path& s) { Write(s / "content.json", R"({"groups": {"Lua": [], "x": 2e520}})"); },
         "content.json", "number overflow"},
        {"missing folder",
         [](const fs::path& s) { Write(s / "content.json", R"({"groups": {"Lua": ["Assets/Nope"]}})"); },
         "Assets/Nope", "does not exist"},
        {"folder outside",
         [](const fs::path& s) { Write(s / "content.json", R"({"groups": {"Lua": ["Assets/../.."]}})"); },
         "content.json", "without \"..\""},
        {"claimed twice",
         [](const fs::path& s) {
             // The UI folder lies inside the one given to Lua, so its files would belong to both
             // groups.
             Write(s / "content.json", R"({"groups": {"Lua": ["Assets/Game"], "UI": ["Assets/Game/UI"]}})");
         },
         "Assets/Game/UI/", "claimed by both group"},
        {"bad prefab", [](const fs::path& s) { Write(s / "Assets/Game/UI/Panel.prefab", "{\"name\": 3}"); },
         "Panel.prefab", "\"name\" must be a string"},
        {"bad image", [](const fs::path& s) { Write(s / "Assets/Game/UI/atlas.png", "not a png"); },
         "atlas.png", "not a readable image"},
        {"file link outside",
         [this](const fs::path& s) {
             // The target lies beside `src` in the temporary folder: outside the source tree, yet
             // removed with the rest.
             Write(tmp.Path() / "secret.txt", "outside the tree");
             fs::create_symlink(tmp.Path() / "secret.txt", s / "Assets/Game/Lua/secret.lua");
         },
         "secret.lua", "symbolic link leads outside"},
        {"relative link outside",
         [](const fs::path& s) { fs::create_symlink("../../../../secret.txt", s / "Assets/Game/UI/x.txt"); },
         "x.txt", "symbolic link leads outside"},
        {"sound cut after its header",
         [](const fs::path& s) {
             // The first 44 bytes are the header that ToneWav writes, so the file is a readable
             // sound without a single sample.
             Write(s / "Assets/Game/Sounds/click.wav", TestSupport::ToneWav(0.05).substr(0, 44));
         },
         "click.wav", "the sound holds no samples"},
        {"not a sound",
         [](const fs::path& s) { Write(s / "Assets/Game/Sounds/click.wav", "RIFF not really a wave"); },
         "click.wav", "not a readable sound"},
        {"five channels",
         [](const fs::path& s) {
             Write(s / "Assets/Game/Sounds/click.wav",
                   TestSupport::MakeWav(5, 8000, std::vector<std::int16_t>(500, 1)));
         },
         "click.wav", "only mono and stereo"},
    };
    for (const auto& c : cases) {
        SetUp();  // restore the good source tree
        c.change(src);
        auto r = Pack(out);
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        // Equal snapshots also mean that no marker of an unfinished build was left in the folder.
        EXPECT_EQ(Snapshot(out), good) << c.what << " changed the output";
        // Without this a link or file added by one case would still be there in the next and cause
        // the wrong error, as SetUp only adds and overwrites.
        fs::remove_all(src);
    }
}

// A link that stays inside the source tree packs its target's bytes under the link's own path.
TEST_F(PackToolTest, ALinkInsideTheTreeIsPacked) {
    // A relative link target counts from the link's own folder, so this leads to the Util.lua
    // beside it.
    fs::create_symlink("Util.lua", src / "Assets/Game/Lua/Alias.lua");
    auto r = Pack(out, " --verbose");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Assets/Game/Lua/Alias.lua"), std::string::npos) << r.output;
}

TEST(PackToolArguments, MissingArgumentsExitTwoWithAPointerToTheOptions) {
    // In order: no folder at all, no output folder, an option without its value and an unknown
    // option.
    for (const char* args : {"pack", "pack only-source", "pack a b --platform", "pack a b --bogus"}) {
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
        EXPECT_NE(r.output.find("run 'kestrune pack --help' for the options"), std::string::npos)
            << args << ": " << r.output;
        EXPECT_EQ(r.output.find("Usage"), std::string::npos) << args << ": " << r.output;
    }
}

}  // namespace

namespace {

// A UI package source folder becomes "<Name>_fui.bytes" and its atlases beside it; its own files are
// not packed one by one.
TEST_F(PackToolTest, UIPackageSourcesBecomeTheirDescriptionAndAtlases) {
    Write(
        src / "Assets/Game/UI/Shop/package.json",
        R"({"components": [{"name": "Main", "children": [{"type": "image", "name": "a", "image": "a.png"}]}]})");
    Write(src / "Assets/Game/UI/Shop/a.png", kPng);
    auto r = Pack(out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto options = TestSupport::TestRuntimeOptions(tmp);
    options.streamingAssetsDir = out;
    Engine::Runtime runtime(options);
    Core::FS::AssetManager ui("UI");
    auto fui = ui.Load<Engine::TextAsset>("Assets/Game/UI/Shop_fui.bytes");
    ASSERT_TRUE(fui && fui->Get<Engine::TextAsset>());
    // The first four bytes mark the built description, so the file cannot be a plain copy of
    // package.json.
    EXPECT_EQ(fui->Get<Engine::TextAsset>()->Bytes().substr(0, 4), "KFUI");
    auto atlas = ui.Load<Engine::Texture2D>("Assets/Game/UI/Shop_atlas0.png");
    ASSERT_TRUE(atlas && atlas->Get<Engine::Texture2D>());
    // The sources of the package must not be listed as assets: only what was built from them is.
    EXPECT_FALSE(ui.CheckValidAssetPath("Assets/Game/UI/Shop/package.json"));
    EXPECT_FALSE(ui.CheckValidAssetPath("Assets/Game/UI/Shop/a.png"));
}

// Sources that crashed, hung or filled memory in the pack fail at once, in one line naming the file.
TEST_F(PackToolTest, HostileUIPackageSourcesFailInOneLine) {
    // Each turn wraps the text in one more group, so it ends 3,300 levels deep, about a hundred
    // times the limit of 32.
    std::string deep = R"({"type": "text"})";
    for (int i = 0; i < 3300; ++i)
        deep = R"({"type": "group", "children": [)" + deep + "]}";
    std::string doubling = R"({"components": [)";
    // Thirty components, C0 to C29, where each but the last holds the next one twice. The text
    // stays short, but C0 expands to 2^29 = 536,870,912 copies of C29, so the size has to be
    // checked during or before expansion and not after it.
    for (int i = 0; i < 30; ++i) {
        const std::string next = "\"src\": \"C" + std::to_string(i + 1) + "\"}";
        doubling += (i ? "," : "") + std::string(R"({"name": "C)") + std::to_string(i) +
                    "\", \"children\": [" +
                    (i == 29 ? ""
                             : R"({"type": "component", "name": "a", )" + next +
                                   R"(, {"type": "component", "name": "b", )" + next) +
                    "]}";
    }
    doubling += "]}";
    const std::string image =
        R"({"components": [{"name": "Main", "children": [{"type": "image", "image": "a.png"}]}]})";
    const fs::path shop = "Assets/Game/UI/Shop";
    // The over-large file has 17 * 1,048,576 = 17,825,792 bytes against a limit of 16,777,216. The
    // links, the FIFO and the headers declaring huge pictures must be judged before their content
    // is read: a FIFO without a writer would block the open, and /dev/zero never ends.
    const struct {
        const char* what;
        std::string json;
        std::function<void(const fs::path& folder)> make;
        const char* named;
        const char* message;
    } cases[] = {
        {"3,300 nested groups",
         R"({"components": [{"name": "Main", "children": [)" + deep + "]}]}",
         {},
         "Shop/package.json:1:",
         "objects nested deeper than 32"},
        {"each level holding the next twice", doubling, {}, "Shop/package.json", "expands to more than"},
        {"a package.json over 16 MiB",
         std::string(17u << 20, ' '),
         {},
         "Shop/package.json",
         "larger than the limit of 16777216 bytes"},
        {"an image linked to /dev/zero", image,
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "a.png"); },
         "Shop/package.json:1:", "leads outside"},
        {"an image that is a FIFO", image, [](const fs::path& f) { ::mkfifo((f / "a.png").c_str(), 0600); },
         "Shop/package.json:1:", "not a regular file (a FIFO)"},
        {"an image linked outside the source", image,
         [this](const fs::path& f) {
             Write(tmp.Path() / "outside.png", kPng);
             fs::create_symlink(tmp.Path() / "outside.png", f / "a.png");
         },
         "Shop/package.json:1:", "leads outside"},
        {"an image declaring 23000 x 23000", image,
         [](const fs::path& f) { Write(f / "a.png", TestSupport::PngHeaderOnly(23000, 23000)); },
         "Shop/package.json:1:", "is 23000 x 23000, larger than an atlas"},
        {"a loose picture declaring 23000 x 23000", "",
         [](const fs::path& f) {
             // This goes into the folder above Shop, where it is an asset by itself and meets the
             // limit for single pictures instead of the one for an atlas.
             Write(f.parent_path() / "huge.png", TestSupport::PngHeaderOnly(23000, 23000));
         },
         "UI/huge.png", "larger than 16384 x 16384"},
    };
    for (const auto& c : cases) {
        SetUp();
        // An empty text means that the case needs no package.json; the folder is made in either
        // case, because `make` may put files into it.
        if (!c.json.empty()) Write(src / shop / "package.json", c.json);
        fs::create_directories(src / shop);
        if (c.make) c.make(src / shop);
        auto r = Pack(out);
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.output;
        // One line feed means one line of output: no second message and no trace after it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        // No build succeeded before, so a refused one must not even create the output folder.
        EXPECT_FALSE(fs::exists(out)) << c.what;
        fs::remove_all(src);
    }
}

TEST_F(PackToolTest, UIPackageSourceErrorsNameTheFileAndPositionAndWriteNothing) {
    Write(src / "Assets/Game/UI/Shop/package.json",
          "{\"components\": [{\"name\": \"Main\", \"children\": [\n  {\"type\": \"image\", \"image\": "
          "\"gone.png\"}]}]}");
    auto r = Pack(out);
    EXPECT_EQ(r.exitCode, 1);
    // The position is that of the key "image" on the second line: two spaces, then {"type":
    // "image", take up columns 1 to 19, a space is column 20, and the key starts at 21.
    EXPECT_NE(r.output.find("Shop/package.json:2:21: missing image \"gone.png\""), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(out));
    // A file of the source that the package would also build.
    Write(src / "Assets/Game/UI/Shop/package.json", R"({"components": [{"name": "Main"}]})");
    // The package Shop would be built into this very name. The pack refuses the pair and does not
    // let one of them win.
    Write(src / "Assets/Game/UI/Shop_fui.bytes", "stale");
    r = Pack(out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Shop_fui.bytes"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("remove one of them"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// A game whose main module reports how each way of loading a binary chunk fares, and requires Other.
constexpr const char* kLoaderProbe = R"(
local dumped = string.dump(function() return 1 end)
local results = {}
local function note(what, f, e) results[#results + 1] = what .. "=" .. tostring(not not f) .. ":" .. tostring(e) end
note("load", load(dumped))
note("loadstring", loadstring(dumped))
note("load b", load(dumped, "x", "b"))
note("load text", load("return 1"))
local ok, other = pcall(require, "Other")
note("require", ok, other)
note("loadfile", loadfile("Other.lua"))
print(table.concat(results, "\n"))
return {start = function() Core.EngineUtil.Quit() end}
)";

// Adds a playable game to the fixture's tree, so that a test can pack with Pack and then let the
// program itself say what its script loader accepts.
class PackedScriptsTest : public PackToolTest {
  protected:
    // A game the host can run: its scripts where it looks for them.
    void SetUp() override {
        PackToolTest::SetUp();
        // This replaces the base's content.json. The files below Assets/Game/Lua and
        // Assets/Game/Sounds are still there but belong to no group now, and are not packed.
        Write(src / "content.json",
              R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"], "UI": ["Assets/Game/UI"]}})");
        // The script prints one "what=success:second value" line for each way of loading, so "load
        // text=true:nil" is a success without an error. The call to require is wrapped in pcall:
        // its second value is the module's result or the error message.
        Write(src / "Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", kLoaderProbe);
        Write(src / "Assets/MainGame/Scripts/Lua/Other.lua", "return 'other'");
    }
    Result Run(const fs::path& content) {
        return RunKestrune("run --content " + content.string() + " --headless --frames 2");
    }
    // The bundle of the script Other.lua in `content`.
    static fs::path OtherBundle(const fs::path& content) {
        // The name is the same in each build of this script, which lets a test copy the bundle of
        // one build over that of another.
        return content / "Linux/Lua" /
               Core::PathUtil::GetAssetBundleName("Lua", "Assets/MainGame/Scripts/Lua/Other.lua");
    }
};

// Content packed as source runs text only: load and loadstring refuse binary chunks, and a bytecode
// bundle copied in from a --bytecode pack is refused by require and loadfile.
TEST_F(PackedScriptsTest, SourceContentLoadsTextOnly) {
    ASSERT_EQ(Pack(out).exitCode, 0);
    auto r = Run(out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* line :
         {"load=false:binary chunks are not loaded", "loadstring=false:binary chunks are not loaded",
          "load b=false:binary chunks are not loaded", "load text=true:nil", "require=true:other",
          "loadfile=true:nil"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;

    const fs::path compiled = tmp.Path() / "compiled";
    ASSERT_EQ(Pack(compiled, " --bytecode").exitCode, 0);
    // Only this one bundle is exchanged. Everything else in the folder, the build's record
    // included, still comes from the source build.
    fs::copy_file(OtherBundle(compiled), OtherBundle(out), fs::copy_options::overwrite_existing);
    r = Run(out);
    // The game survives the refusal, as the script catches the error from require and loadfile
    // returns its own, so the run still ends with 0.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string refused =
        "Other.lua: the script is LuaJIT bytecode, which runs only from content packed with --bytecode, and "
        "only "
        "from that build's own bundles";
    EXPECT_NE(r.output.find("require=false:" + refused), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("loadfile=false:" + refused), std::string::npos) << r.output;

    // A script that is bytecode already is no source.
    Write(src / "Assets/MainGame/Scripts/Lua/Other.lua", std::string("\x1bLJ\x02\x00\x05stuff", 10));
    // The option makes no difference here: with it the pack would have nothing to compile, and
    // without it the content would no longer be text only.
    for (const char* flags : {"", " --bytecode"}) {
        r = Pack(out, flags);
        EXPECT_EQ(r.exitCode, 1) << flags;
        EXPECT_NE(r.output.find("Other.lua: is LuaJIT bytecode, not Lua source"), std::string::npos)
            << r.output;
    }
}

// Content packed with --bytecode runs its own scripts as bytecode, also after a build that kept them,
// and refuses a bundle from another build.
TEST_F(PackedScriptsTest, BytecodeRunsOnlyFromItsOwnBuild) {
    ASSERT_EQ(Pack(out, " --bytecode").exitCode, 0);
    // A kept bundle is not written again, so this build must still count it as its own, or the run
    // below would refuse it.
    ASSERT_EQ(Pack(out, " --bytecode").exitCode, 0) << "a second build keeps every bundle";
    auto r = Run(out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("require=true:other"), std::string::npos) << r.output;
    // Bytecode content lifts the ban for packed bundles only: chunks that a script dumps and loads
    // itself stay refused.
    EXPECT_NE(r.output.find("load=false:binary chunks are not loaded"), std::string::npos) << r.output;

    // The text is changed so that the other build makes a different bundle under the same name.
    Write(src / "Assets/MainGame/Scripts/Lua/Other.lua", "return 'another build'");
    const fs::path elsewhere = tmp.Path() / "elsewhere";
    ASSERT_EQ(Pack(elsewhere, " --bytecode").exitCode, 0);
    fs::copy_file(OtherBundle(elsewhere), OtherBundle(out), fs::copy_options::overwrite_existing);
    r = Run(out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("require=false:Other.lua: the script is LuaJIT bytecode"), std::string::npos)
        << r.output;
}

// A build that fails part-way (here at a file size limit, as on a full disk) says why, leaves the
// folder marked, a run refuses it in one line, and the next build completes it.
TEST_F(PackedScriptsTest, AnInterruptedBuildIsRefusedUntilPackedAgain) {
    ASSERT_EQ(Pack(out).exitCode, 0);
    // A fixed seed gives the same bytes in each run of the test.
    std::mt19937 random(7);
    // Incompressible bytes keep the bundle near 20,000 bytes. A limit of 8 blocks is 4,096 or
    // 8,192 bytes, depending on the shell's block size, so the write has to fail either way.
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());  // does not compress
    Write(src / "Assets/MainGame/Scripts/Lua/Other.lua", "return 'changed'");
    Write(src / "Assets/Game/UI/Big.txt", noise);
    // The shell ignores SIGXFSZ, which the child inherits, so a write past the limit fails with EFBIG.
    const std::string limited = "trap '' XFSZ; ulimit -f 8; " + std::string(KESTRUNE_EXE) + " pack " +
                                src.string() + " " + out.string() + " 2>&1";
    auto r = RunShell(limited);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Big.txt"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(": cannot write the bundle of Assets/Game/UI/Big.txt: File too large"),
              std::string::npos)
        << r.output;
    // The marker stays behind on failure, and it is how a later run can tell a half-written folder
    // from a complete one.
    EXPECT_TRUE(fs::exists(out / "Linux/.pack-in-progress"));

    const std::string run = "run --content " + out.string() + " --headless --frames 1";
    r = RunKestrune(run);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The whole output is compared, so the run must stop before the game or the engine prints
    // anything.
    EXPECT_EQ(r.output,
              "kestrune: " + out.string() +
                  " was not packed completely (the build was stopped or failed part-way); pack it again\n");

    // This time without the limit: the build finishes the work and takes the marker away, after
    // which the same run command succeeds.
    ASSERT_EQ(Pack(out).exitCode, 0);
    EXPECT_FALSE(fs::exists(out / "Linux/.pack-in-progress"));
    r = RunKestrune(run);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A second build into a folder another build holds says so and waits: it writes nothing until the
// first lets go.
TEST_F(PackToolTest, ASecondBuildWaitsForTheFirst) {
    // The first build creates the lock file opened below and leaves an old bundle of Util.lua to
    // compare with.
    ASSERT_EQ(Pack(out).exitCode, 0);
    Write(src / "Assets/Game/Lua/Util.lua", "return 3");
    // An flock belongs to the open file, not to the process. Without O_CLOEXEC the program started
    // below would inherit the descriptor, and closing it here would no longer release the lock.
    const int fd = ::open((out / "Linux/.pack-lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string command =
        std::string(KESTRUNE_EXE) + " pack " + src.string() + " " + out.string() + " 2>&1";
    // RunShell would wait for the program to end, which it cannot do while this test holds the
    // lock, so the pipe is read by hand.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> line{};
    // This blocks until the program has printed its notice. After it the build is known to have
    // reached the lock, so the test needs no sleep.
    ASSERT_NE(std::fgets(line.data(), line.size(), pipe), nullptr);
    EXPECT_EQ(std::string(line.data()),
              "kestrune pack: another pack into " + out.string() + " is running; waiting for it to finish\n");
    const std::string util =
        (out / "Linux/Lua" / Core::PathUtil::GetAssetBundleName("Lua", "Assets/Game/Lua/Util.lua")).string();
    EXPECT_EQ(Read(util).find("return 3"), std::string::npos)
        << "written while the other build held the folder";
    ::close(fd);
    // The lock is free now. The remaining output is read to its end before pclose waits, so the
    // program cannot get stuck on a full pipe.
    std::string rest;
    while (std::fgets(line.data(), line.size(), pipe))
        rest += line.data();
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
    // Only Util.lua changed, and its bundle keeps its name, so the group's manifest stays as it
    // was and one bundle is written.
    EXPECT_NE(rest.find("1 bundle written"), std::string::npos) << rest;
}

TEST(PackToolArguments, EmptyPathsAreRefused) {
    // The quotes make the shell pass an argument that is there but empty. Without them it would
    // just be missing, which is a different error.
    for (const char* args : {"pack '' out", "pack src ''", "new ''"}) {
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
        EXPECT_NE(r.output.find("must not be empty"), std::string::npos) << args << ": " << r.output;
    }
}

}  // namespace
