/*
 * Builds the console's page as a single HTML text: index.html with the stylesheets and icons put
 * in place of one marker and the scripts in place of the other. A file that cannot be read, a
 * missing or misplaced marker or a missing console.js ends the load with no page and the reason in
 * problem.
 */
#include "console/remote/page_files.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/file_util.hpp"
#include "content/resources.hpp"
#include "storage/base64.hpp"

namespace Core::Log::Remote {

namespace fs = std::filesystem;

namespace {

// 1 MiB, for each file by itself and not for the finished page.
constexpr std::uint64_t kMaxFileBytes = 1u << 20;
constexpr std::string_view kStylesMark = "<!--STYLES-->";
constexpr std::string_view kScriptsMark = "<!--SCRIPTS-->";

// The regular files of `dir` with extension `extension`, in name order.
std::vector<fs::path> FilesOf(const fs::path& dir, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Errors go to the code instead of being thrown, so a folder that cannot be opened gives an
    // empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == extension) files.push_back(it->path());
    }
    // A directory is listed in no particular order; sorting fixes the order of the style rules and
    // scripts in the page.
    std::sort(files.begin(), files.end());
    return files;
}

bool Read(const fs::path& file, std::string& text, std::string& problem) {
    std::string error;
    auto bytes = Engine::ReadRegularFile(file, kMaxFileBytes, error);
    if (!bytes) {
        problem = fmt::format("{}: {}", file.string(), error);
        return false;
    }
    text = std::move(*bytes);
    return true;
}

// A file inlined into an element must not end that element early.
bool Inline(std::string& out, const fs::path& file, std::string_view tag, std::string& problem) {
    std::string text;
    if (!Read(file, text, problem)) return false;
    // The search leaves out the closing bracket, so an end tag with a space before it is found as
    // well.
    if (text.find(fmt::format("</{}", tag)) != std::string::npos) {
        problem =
            fmt::format("{}: holds \"</{}\", which would end the page's <{}> early", file.string(), tag, tag);
        return false;
    }
    fmt::format_to(std::back_inserter(out), "<{}>\n{}\n</{}>\n", tag, text, tag);
    return true;
}

}  // namespace

std::optional<PageFiles> PageFiles::Load(std::string& problem) {
    const fs::path root = Engine::Resources::Root();
    const fs::path dir = root / FOLDER;
    std::string html;
    if (!Read(dir / "index.html", html, problem)) return std::nullopt;
    // Both offsets refer to the html as read, which must stay unchanged until the page is put
    // together below.
    std::size_t styles = html.find(kStylesMark), scripts = html.find(kScriptsMark);
    if (styles == std::string::npos || scripts == std::string::npos || styles > scripts) {
        problem =
            fmt::format("{}: has no {} before {}", (dir / "index.html").string(), kStylesMark, kScriptsMark);
        return std::nullopt;
    }

    std::string styleText;
    for (const fs::path& file : FilesOf(dir, ".css"))
        if (!Inline(styleText, file, "style", problem)) return std::nullopt;
    std::string icons;
    // Each icon becomes a class named after its file, with the picture inside the rule: map.png
    // gives .icon-map.
    for (const fs::path& file : FilesOf(root / ICON_FOLDER, ".png")) {
        std::string bytes;
        if (!Read(file, bytes, problem)) return std::nullopt;
        fmt::format_to(std::back_inserter(icons),
                       ".icon-{}{{background-image:url(\"data:image/png;base64,{}\")}}\n",
                       file.stem().string(), Base64::Encode(bytes));
    }
    styleText += "<style>\n" + icons + "</style>\n";

    // The core first: the panels register with it.
    std::vector<fs::path> scriptFiles = FilesOf(dir, ".js");
    // FilesOf returns paths that begin with dir as given, so comparing whole paths finds the core.
    auto core = std::find(scriptFiles.begin(), scriptFiles.end(), dir / "console.js");
    if (core == scriptFiles.end()) {
        problem = fmt::format("{}: missing", (dir / "console.js").string());
        return std::nullopt;
    }
    // Moves the core to the front and keeps the others in name order: a.js, console.js, z.js
    // become console.js, a.js, z.js.
    std::rotate(scriptFiles.begin(), core, core + 1);
    std::string scriptText;
    for (const fs::path& file : scriptFiles)
        if (!Inline(scriptText, file, "script", problem)) return std::nullopt;

    PageFiles page;
    // Cut from the original text by offset, so marker text inside an inlined file is left as it
    // is. With the markers at 100 and 150, whose lengths are 13 and 14, the page takes the first
    // 100 characters, the styles, 37 characters from 113, the scripts and the rest from 164.
    page.html_ = html.substr(0, styles) + styleText +
                 html.substr(styles + kStylesMark.size(), scripts - styles - kStylesMark.size()) +
                 scriptText + html.substr(scripts + kScriptsMark.size());
    return page;
}

}  // namespace Core::Log::Remote
