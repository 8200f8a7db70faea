/*
 * Turns resource paths without extension into files on disk, reads them as text and lists folders.
 * Lookups start from Root(), which prefers the runtime's configured folder and otherwise takes
 * "resources" beside the executable. LoadText goes through Find; Find and List both refuse paths
 * that could leave the root before they touch the disk. Nothing is cached, so each call scans the
 * folder again.
 */
#include "content/resources.hpp"

#include <algorithm>

#include "base/file_util.hpp"
#include "content/bundle_format.hpp"
#include "engine/application.hpp"
#include "engine/runtime.hpp"

namespace Engine {

namespace {

// A resource path stays inside the folder: relative, and no ".." step.
bool IsSafe(std::string_view path) {
    // A leading slash has to be refused because joining an absolute path with operator/ discards
    // the root folder.
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p(path);
    return std::none_of(p.begin(), p.end(), [](const auto& part) { return part == ".."; });
}

}  // namespace

std::filesystem::path Resources::Root() {
    Runtime* r = Runtime::CurrentOrNull();
    if (r && !r->Options().resourcesDir.empty()) return r->Options().resourcesDir;
    return Application::ExecutableDir() / "resources";
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    if (!IsSafe(path)) return std::nullopt;
    std::filesystem::path wanted = Root() / std::filesystem::path(path);
    std::error_code ec;
    std::filesystem::directory_iterator it(wanted.parent_path(), ec), end;
    if (ec) return std::nullopt;
    std::optional<std::filesystem::path> best;
    std::string stem = wanted.filename().string();
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        const auto& file = it->path();
        // The whole last component is compared with the stem, so "ui/logo" matches "logo.png" in
        // "ui", and "a.b" matches "a.b.txt".
        if (file.stem() != stem || file.extension() == ".meta") continue;
        // Directory order is unspecified; keeping the smallest name makes the choice repeatable,
        // "logo.png" before "logo.txt".
        if (!best || file.filename() < best->filename()) best = file;
    }
    return best;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    std::string error;
    return ReadRegularFile(*file, BundleFormat::kMaxEntrySize, error);
}

std::vector<std::string> Resources::List(std::string_view folder) {
    std::vector<std::string> out;
    if (!folder.empty() && !IsSafe(folder)) return out;
    std::filesystem::path dir = Root() / std::filesystem::path(folder);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() == ".meta") continue;
        std::string name = it->path().stem().string();
        out.push_back(folder.empty() ? name : std::string(folder) + "/" + name);
    }
    // std::unique drops only neighbours, so the sort must come first: "a.png" and "a.txt" both
    // became "a" and leave one entry.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace Engine
