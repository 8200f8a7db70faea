// SetLocalDataText on arbitrary text: it restores entries or raises its argument error, nothing else.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/exceptions.hpp"
#include "engine/preference_store.hpp"
#include "engine/runtime.hpp"
#include "storage/json_util.hpp"
#include "storage/preference_keys_util.hpp"

namespace {
std::unique_ptr<Engine::Runtime> runtime;
char folder[] = "/tmp/kestrune-fuzz-XXXXXX";

void CleanUp() {
    runtime.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(folder)) abort();
    std::atexit(CleanUp);
    Engine::RuntimeOptions options;
    options.persistentDataDir = folder;
    options.temporaryCacheDir = folder;
    options.logToStderr = false;
    options.logToFile = false;
    runtime = std::make_unique<Engine::Runtime>(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& store = Engine::PreferenceStore::Current();
    try {
        Core::PreferenceKeysUtil::SetLocalDataText(text);
        if (auto items = Core::PreferenceKeysUtil::ParseLocalDataText(text)) {
            // What was read writes back to a text that reads the same.
            auto again = Core::PreferenceKeysUtil::ParseLocalDataText(Core::JsonUtil::ToJson(*items));
            if (!again || again->size() != items->size()) __builtin_trap();
        }
        Core::PreferenceKeysUtil::GetLocalData();
    } catch (const Engine::ArgumentException&) {
        if (!store.Entries().empty()) __builtin_trap();  // a rejected text writes nothing
    }
    store.DeleteAll();  // in memory only: the store is never saved here
    return 0;
}
