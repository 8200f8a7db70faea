/*
 * Keeps two files in a platform folder: a JSON record of script checksums with the bytecode flag,
 * and a marker that stands for a build in progress. Load reads back what Save wrote, and Trusts
 * then compares a script's present bytes with the recorded checksum. The marker is independent of
 * the record: IncompleteContentProblem looks at it alone.
 */
#include "assets/pack_record.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>

#include "assets/atomic_write.hpp"
#include "base/file_util.hpp"
#include "content/bundle_format.hpp"

namespace Core::FS {

namespace fs = std::filesystem;

namespace {

// A record lists one checksum per script: far below this.
constexpr std::uint64_t kMaxRecordBytes = 64u << 20;

}  // namespace

PackRecord PackRecord::Load(const fs::path& platformDir) {
    PackRecord record;
    std::string error;
    auto text = Engine::ReadRegularFile(platformDir / FILE_NAME, kMaxRecordBytes, error);
    if (!text) return record;
    // With exceptions off, malformed text gives a discarded value, which the is_object test turns
    // away.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return record;
    const auto bytecode = json.find("bytecode");
    const auto scripts = json.find("scripts");
    if (bytecode == json.end() || !bytecode->is_boolean() || scripts == json.end() || !scripts->is_object())
        return record;
    record.scripts.reserve(scripts->size());
    for (const auto& [path, crc] : scripts->items()) {
        // One bad entry drops the whole record, entries already read included: 4294967295 is
        // accepted, 4294967296 or -1 is not.
        if (!crc.is_number_unsigned() || crc.get<std::uint64_t>() > UINT32_MAX) return PackRecord{};
        record.scripts.emplace(path, crc.get<std::uint32_t>());
    }
    record.bytecode = bytecode->get<bool>();
    return record;
}

std::string PackRecord::Save(const fs::path& platformDir) const {
    nlohmann::json json;
    json["bytecode"] = bytecode;
    // Set even when there are no scripts, since Load refuses a record without this object.
    json["scripts"] = nlohmann::json::object();
    for (const auto& [path, crc] : scripts)
        json["scripts"][path] = crc;
    return WriteFileAtomically(platformDir / FILE_NAME, json.dump(1) + "\n");
}

std::uint32_t PackRecord::Checksum(std::string_view bytes) {
    return Engine::Crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// False unless the record is of a bytecode build, lists this path and has the checksum of exactly
// these bytes.
bool PackRecord::Trusts(const std::string& assetPath, std::string_view bytes) const {
    if (!bytecode) return false;
    const auto it = scripts.find(assetPath);
    return it != scripts.end() && it->second == Checksum(bytes);
}

std::string PackRecord::MarkInProgress(const fs::path& platformDir) {
    return WriteFileAtomically(platformDir / IN_PROGRESS_FILE, "a content build is writing this folder\n");
}

// Returns an empty string on success; a marker that is already gone counts as success too.
std::string PackRecord::ClearInProgress(const fs::path& platformDir) {
    std::error_code ec;
    fs::remove(platformDir / IN_PROGRESS_FILE, ec);
    return ec ? ec.message() : std::string();
}

bool PackRecord::InProgress(const fs::path& platformDir) {
    std::error_code ec;
    // symlink_status looks at the name itself, so even a dangling link counts as a marker.
    return fs::exists(fs::symlink_status(platformDir / IN_PROGRESS_FILE, ec));
}

std::string IncompleteContentProblem(const fs::path& contentDir, const std::string& platform) {
    if (!PackRecord::InProgress(contentDir / platform)) return {};
    return fmt::format(
        "{} was not packed completely (the build was stopped or failed part-way); pack it again",
        contentDir.string());
}

}  // namespace Core::FS
