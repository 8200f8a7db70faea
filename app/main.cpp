#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "api_command.hpp"
#include "new_command.hpp"
#include "pack_command.hpp"
#include "run_command.hpp"
#include "ui_preview_command.hpp"

int main(int argc, char** argv) {
    // Error lines are symbolised with libdw, which would ask the debuginfod servers named here for the
    // debug information of every system library, holding up the frame for as long as the network takes.
    // Before any thread starts, so that nothing reads the environment meanwhile.
    ::unsetenv("DEBUGINFOD_URLS");
    CLI::App app{"kestrune: the native host for a Lua game. Packs content and runs the game."};
    app.require_subcommand(1);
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
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kestrune: %s\n\n", e.what());
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }

    if (run->parsed()) return App::Run(runArgs);
    if (pack->parsed()) return App::Pack(packArgs);
    if (api->parsed()) return App::Api(apiArgs);
    if (newGame->parsed()) return App::New(newArgs);
    if (preview->parsed()) return App::UIPreview(previewArgs);
    return 2;
}
