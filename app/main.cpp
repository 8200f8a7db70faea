#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "api_command.hpp"
#include "new_command.hpp"
#include "pack_command.hpp"
#include "run_command.hpp"
#include "ui_preview_command.hpp"
#include "version.hpp"

namespace {

// A usage error is one line, with where to read more: the options of the command given, or the
// commands when none was.
int UsageError(CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
    std::string what = e.what();
    std::string pointer = "run 'kestrune --help' for the commands";
    for (int i = 1; i < argc && pointer.find("options") == std::string::npos; ++i) {
        for (const CLI::App* sub : app.get_subcommands({})) {
            if (sub->get_name() == argv[i])
                pointer = "run 'kestrune " + sub->get_name() + " --help' for the options";
        }
    }
    if (what == "A subcommand is required") {
        const bool named = argc > 1 && argv[1][0] != '-';
        what = named ? "unknown command \"" + std::string(argv[1]) + "\"" : std::string("no command given");
        what += " (run, pack, new, api, ui-preview, version)";
    }
    std::fprintf(stderr, "kestrune: %s; %s\n", what.c_str(), pointer.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Error lines are symbolised with libdw, which would ask the debuginfod servers named here for the
    // debug information of every system library, holding up the frame for as long as the network takes.
    // Before any thread starts, so that nothing reads the environment meanwhile.
    ::unsetenv("DEBUGINFOD_URLS");
    CLI::App app{"kestrune: the native host for a Lua game. Packs content and runs the game."};
    app.require_subcommand(1);
    app.set_version_flag("--version", App::VersionText(),
                         "Print the version, commit, build type and LuaJIT version");
    CLI::App* version =
        app.add_subcommand("version", "Print the version, commit, build type and LuaJIT version");
    App::RunArguments runArgs;
    CLI::App* run = App::AddRunCommand(app, runArgs);
    App::PackArguments packArgs;
    CLI::App* pack = App::AddPackCommand(app, packArgs);
    App::NewArguments newArgs;
    CLI::App* newGame = App::AddNewCommand(app, newArgs);
    App::ApiArguments apiArgs;
    CLI::App* api = App::AddApiCommand(app, apiArgs);
    App::UIPreviewArguments previewArgs;
    CLI::App* preview = App::AddUIPreviewCommand(app, previewArgs);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(app, e, argc, argv);
    }

    if (version->parsed()) {
        std::printf("%s\n", App::VersionText().c_str());
        return 0;
    }
    if (run->parsed()) return App::Run(runArgs);
    if (pack->parsed()) return App::Pack(packArgs);
    if (api->parsed()) return App::Api(apiArgs);
    if (newGame->parsed()) return App::New(newArgs);
    if (preview->parsed()) return App::UIPreview(previewArgs);
    return 2;
}
