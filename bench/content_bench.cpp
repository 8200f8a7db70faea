// Content loading and building, each next to a baseline measured in the same run: the first load of
// 1,000 small text assets from their bundles against reading the same 1,000 files with plain reads (the
// source files, and the bundle files themselves), a
// cached Load against a bare hash-map lookup, parsing a 10,000-line manifest against splitting it
// into lines, and packing against copying the same files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/asset_manager.hpp"
#include "assets/asset_manifest.hpp"
#include "assets/asset_object.hpp"
#include "assets/content_packer.hpp"
#include "assets/path_util.hpp"
#include "engine/runtime.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"

namespace {

namespace fs = std::filesystem;

// Used for the number of files, the reserved capacity and the reported item counts, so all the
// load benchmarks stay comparable when it changes.
constexpr int kAssets = 1000;
// Set by main. The sources (src), the bundles the loads read (content) and the output of the two
// pack benchmarks (packed, copied) all live below it, so removing it cleans up everything.
fs::path root;
std::vector<std::string> assetPaths;
// The total size of the generated Lua files, without content.json. Both pack benchmarks divide by
// this same figure, so their byte rates compare directly.
std::uint64_t sourceBytes = 0;

void MakeContent() {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before PackContent reads it. The same holds for the Lua files below. The src folder
    // must already exist.
    std::ofstream(root / "src/content.json") << R"({"groups": {"Lua": ["Assets/Bench/Lua"]}})";
    for (int i = 0; i < kAssets; ++i) {
        // A hundred modules per folder: asset 250 becomes Assets/Bench/Lua/M2/Module250.lua.
        std::string path =
            "Assets/Bench/Lua/M" + std::to_string(i / 100) + "/Module" + std::to_string(i) + ".lua";
        fs::create_directories((root / "src" / path).parent_path());
        std::string text = "local M = {}\nfunction M.f" + std::to_string(i) + "(x)\n";
        // Pads the body to at least 300 bytes. Each added line contains the current length, so the
        // lines differ from one another. The closing lines then bring the file slightly above 300.
        while (text.size() < 300)
            text += "    x = x + " + std::to_string(text.size()) + "\n";
        text += "    return x\nend\nreturn M\n";
        std::ofstream(root / "src" / path, std::ios::binary) << text;
        sourceBytes += text.size();
        assetPaths.push_back(std::move(path));
    }
    // Writes to the folder that main set as the runtime's streamingAssetsDir, which is where the
    // load benchmarks expect the bundles.
    Core::FS::PackContent({root / "src", root / "content", "Linux"});
}

void FirstLoad_Bundles(benchmark::State& state) {
    for (auto _ : state) {
        // Holds every asset until the iteration ends, so releasing them is part of the time. The
        // plain-read baseline frees its contents at the same point.
        std::vector<std::unique_ptr<Core::FS::AssetObject>> loaded;
        loaded.reserve(kAssets);
        for (const auto& path : assetPaths) {
            loaded.push_back(
                std::make_unique<Core::FS::AssetObject>("Lua", path, Engine::TypeOf<Engine::TextAsset>()));
            if (!loaded.back()->raw) state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

// The baseline loop behind both plain-read benchmarks. It reports kAssets items per iteration, so
// the list must hold exactly that many files. Callers build the list before the timed loop.
void PlainReads(benchmark::State& state, const std::vector<std::string>& files) {
    for (auto _ : state) {
        std::vector<std::string> contents;
        contents.reserve(kAssets);
        for (const auto& file : files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            ::fstat(fd, &st);
            // Sized from fstat so that one read fetches the whole file. A file that cannot be
            // opened is caught too: fstat fails and leaves the size at 0, while read returns -1,
            // which does not match.
            std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
            if (::read(fd, bytes.data(), bytes.size()) != st.st_size) state.SkipWithError("read failed");
            ::close(fd);
            contents.push_back(std::move(bytes));
        }
        benchmark::DoNotOptimize(contents.data());
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

// The source files, as a game without bundles would read them.
void FirstLoad_PlainReads(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& path : assetPaths)
        files.push_back((root / "src" / path).string());
    PlainReads(state, files);
}

// The bundle files themselves: what the container costs beyond the reads (naming, checks, objects).
void FirstLoad_PlainReadsOfBundles(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& path : assetPaths) {
        // The bundle's name is derived from the asset path first and then turned into a full file
        // path, so the files read here are the ones that belong to the assets.
        files.push_back(
            Core::PathUtil::GetAssetBundlePath("Lua", Core::PathUtil::GetAssetBundleName("Lua", path)));
    }
    PlainReads(state, files);
}

void CachedLoad_Manager(benchmark::State& state) {
    Core::FS::AssetManager manager("Lua");
    const std::string& path = assetPaths[kAssets / 2];
    // The untimed first load brings the asset in, so that the timed calls are repeated loads of
    // the same path.
    manager.Load(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.Load(path));
}

void CachedLoad_HashMap(benchmark::State& state) {
    // Holds all 1,000 paths. The looked-up path comes from the same list, so find always succeeds
    // and its result can be used without a check. The shared pointer is only referenced, not
    // copied.
    std::unordered_map<std::string, std::shared_ptr<int>> map;
    for (const auto& path : assetPaths)
        map.emplace(path, std::make_shared<int>(1));
    const std::string& path = assetPaths[kAssets / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(path)->second);
}

const std::string& ManifestText() {
    // Built once, by a lambda that runs on the first call, so both manifest benchmarks work on the
    // same text. The reference stays valid until the program exits, which lets the line splitter
    // keep views into it.
    static const std::string text = [] {
        Core::FS::AssetManifest writer("Lua");
        // The paths spread over 37 folders (0 to 36). The bundle names step by 7919 and are
        // therefore distinct; the last is 1000000000 + 9999 * 7919 = 1079182081, which still fits
        // in an int.
        for (int i = 0; i < 10000; ++i) {
            writer.AddInfo(Core::FS::AssetManifestInfo("Assets/MainGame/Scripts/Lua/Folder" +
                                                           std::to_string(i % 37) + "/Module" +
                                                           std::to_string(i) + ".lua",
                                                       std::to_string(1000000000 + i * 7919) + ".ab"));
        }
        return writer.ToString();
    }();
    return text;
}

void Manifest10k_Parse(benchmark::State& state) {
    for (auto _ : state) {
        // A new manifest for each iteration, so entries from an earlier parse never add up.
        Core::FS::AssetManifest manifest("Lua");
        manifest.Read(ManifestText());
        benchmark::DoNotOptimize(manifest.assetMap.size());
    }
    state.SetItemsProcessed(state.iterations());  // manifests per second
}

void Manifest10k_SplitLines(benchmark::State& state) {
    const std::string_view text = ManifestText();
    for (auto _ : state) {
        std::vector<std::string_view> lines;
        // The <= lets a text that ends in a newline produce a final empty line: "a\n" gives "a"
        // and "". After the last line, end equals the size, so start becomes size + 1 and the loop
        // stops.
        for (std::size_t start = 0, end; start <= text.size(); start = end + 1) {
            end = text.find('\n', start);
            // Without this, npos + 1 would wrap to 0 and the loop would start over from the
            // beginning.
            if (end == std::string_view::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Pack_Full(benchmark::State& state) {
    for (auto _ : state) {
        // The previous output is removed outside the timed section, so each iteration packs into a
        // folder that does not exist yet. On the first pass there is nothing to remove, which is
        // not an error.
        state.PauseTiming();
        fs::remove_all(root / "packed");
        state.ResumeTiming();
        Core::FS::PackContent({root / "src", root / "packed", "Linux"});
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sourceBytes));
}

void Pack_CopyFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Necessary as well as fair: without an overwrite option, fs::copy throws when a target
        // file already exists.
        fs::remove_all(root / "copied");
        state.ResumeTiming();
        fs::copy(root / "src", root / "copied", fs::copy_options::recursive);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sourceBytes));
}

}  // namespace

// The order matters. QuietRuntimeOptions fills in root, src is created below it, the runtime
// learns where the bundles will be, and only then does MakeContent write and pack the files. All
// of this is done before the first benchmark runs.
int main(int argc, char** argv) {
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("content", root);
    fs::create_directories(root / "src");
    options.streamingAssetsDir = root / "content";
    auto runtime = std::make_unique<Engine::Runtime>(options);
    MakeContent();

    benchmark::RegisterBenchmark("FirstLoad1000_Bundles", FirstLoad_Bundles)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstLoad1000_PlainReads", FirstLoad_PlainReads)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstLoad1000_PlainReadsOfBundles", FirstLoad_PlainReadsOfBundles)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CachedLoad_Manager", CachedLoad_Manager);
    benchmark::RegisterBenchmark("CachedLoad_HashMap", CachedLoad_HashMap);
    benchmark::RegisterBenchmark("Manifest10k_Parse", Manifest10k_Parse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Manifest10k_SplitLines", Manifest10k_SplitLines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Pack_Full", Pack_Full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Pack_CopyFiles", Pack_CopyFiles)->Unit(benchmark::kMillisecond);
    // Each row names the measured benchmark first and its baseline second, and the label in
    // brackets gives the direction of the division.
    const int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"first load of 1000 bundles (plain reads / bundles)", "FirstLoad1000_Bundles",
          "FirstLoad1000_PlainReads"},
         {"first load of 1000 bundles (plain reads of the bundle files / bundles)", "FirstLoad1000_Bundles",
          "FirstLoad1000_PlainReadsOfBundles"},
         {"cached Load (hash map / Load)", "CachedLoad_Manager", "CachedLoad_HashMap"},
         {"10k-line manifest (line split / parse)", "Manifest10k_Parse", "Manifest10k_SplitLines"},
         {"pack (file copy / pack)", "Pack_Full", "Pack_CopyFiles"}});
    runtime.reset();
    fs::remove_all(root);
    return rc;
}
