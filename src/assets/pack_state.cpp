/*
 * Keeps what a content build knows about its assets between runs, as a text file with a header
 * line and one line for each asset. Key turns the build's inputs into a number; Load accepts a
 * file only when its header carries that number and otherwise starts empty. Find and Set work on a
 * map ordered by id, and Save writes it out in that order. The id is also the tail of each saved
 * line, so Id, Save and Load must agree on its form.
 */
#include "assets/pack_state.hpp"

#include "assets/atomic_write.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

namespace Core::FS {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "kestrune-pack-state ";
// File system clocks step in ticks of a few milliseconds; two seconds is far more than any of them.
constexpr auto kTrustedAge = std::chrono::seconds(2);

// Reads one number and the space after it; false when the text does not hold one.
template <typename T>
bool ReadNumber(std::string_view& text, T& value, int base = 10) {
    // from_chars skips no leading blanks, so fields must be separated by exactly one space. "120 7
    // x" yields 120 and leaves "7 x". The end test comes before `*end` is read, since the view
    // need not have a character there.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

// For "- - " `stamp` is left untouched, so the caller must pass an empty one.
bool ReadStamp(std::string_view& text, std::optional<FileStamp>& stamp) {
    if (text.starts_with("- - ")) {
        text.remove_prefix(4);
        return true;
    }
    FileStamp read;
    if (!ReadNumber(text, read.size) || !ReadNumber(text, read.mtimeNs)) return false;
    stamp = read;
    return true;
}

// The packer's own executable: a rebuilt packer may write other bytes for the same input.
std::string ExecutableStamp() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto stamp = StampOf(self);
    return stamp ? fmt::format("{} {} {}", self.string(), stamp->size, stamp->mtimeNs) : self.string();
}

}  // namespace

std::optional<FileStamp> StampOf(const fs::path& file) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file gets the stamp of its target.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::uint64_t PackState::Hash(std::string_view bytes) {
    // std::hash values can differ between library implementations, so a saved hash means something
    // only under a key that covers the executable.
    return std::hash<std::string_view>()(bytes);
}

std::uint64_t PackState::Key(std::string_view options, std::string_view contentList) {
    static const std::string executable = ExecutableStamp();
    return Hash(fmt::format("{}\n{}\n{}", executable, options, contentList));
}

// The length keeps ids unambiguous: "UI" with "Assets/a" gives "2 UIAssets/a", while "UIA" with
// "ssets/a" gives "3 UIAssets/a". Load also needs it to find where the group ends.
std::string PackState::Id(const std::string& group, const std::string& assetPath) {
    return fmt::format("{} {}{}", group.size(), group, assetPath);
}

PackState PackState::Load(const fs::path& platformDir, std::uint64_t key) {
    PackState state(key);
    std::ifstream in(platformDir / FILE_NAME, std::ios::binary);
    if (!in) return state;
    std::string line;
    if (!std::getline(in, line) || line != fmt::format("{}{:016x}", kHeader, key)) return state;
    while (std::getline(in, line)) {
        // "<source stamp> <bundle stamp> <hash> <group length> <group><asset path>"; a stamp is
        // "<size> <mtime>", or "- -" when there is none.
        std::string_view text = line;
        Entry entry;
        std::size_t groupLength = 0;
        // The length check must precede the substr calls below, which throw when the start lies
        // past the end. Entries already read are dropped along with the bad line.
        if (!ReadStamp(text, entry.stamp) || !ReadStamp(text, entry.bundleStamp) ||
            !ReadNumber(text, entry.bundleHash, 16) || !ReadNumber(text, groupLength) ||
            groupLength > text.size())
            return PackState(key);  // a damaged state is no state
        // Save wrote the ids in map order, so each one belongs at the end and needs no search.
        state.entries_.emplace_hint(
            state.entries_.end(),
            Id(std::string(text.substr(0, groupLength)), std::string(text.substr(groupLength))), entry);
    }
    return state;
}

void PackState::Save(const fs::path& platformDir) const {
    std::string text = fmt::format("{}{:016x}\n", kHeader, key_);
    const auto stamp = [](const std::optional<FileStamp>& s) {
        return s ? fmt::format("{} {}", s->size, s->mtimeNs) : std::string("- -");
    };
    for (const auto& [id, entry] : entries_)
        text += fmt::format("{} {} {:x} {}\n", stamp(entry.stamp), stamp(entry.bundleStamp), entry.bundleHash,
                            id);
    WriteFileAtomically(platformDir / FILE_NAME, text);
}

const PackState::Entry* PackState::Find(const std::string& group, const std::string& assetPath) const {
    auto it = entries_.find(Id(group, assetPath));
    return it == entries_.end() ? nullptr : &it->second;
}

// The limit is fixed when the state is made, not when Set is called. A state made at 100 s keeps a
// stamp of 97 s and drops one of 99 s, as well as those of files written later.
PackState::PackState(std::uint64_t key)
    : key_(key),
      trustedBefore_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch() - kTrustedAge)
                         .count()) {}

// trustedBefore_ is left out because it depends on when a state was made, so equal contents would
// otherwise compare as different.
bool PackState::operator==(const PackState& other) const {
    return key_ == other.key_ && entries_ == other.entries_;
}

void PackState::Set(const std::string& group, const std::string& assetPath, Entry entry) {
    for (auto* stamp : {&entry.stamp, &entry.bundleStamp}) {
        if (*stamp && (*stamp)->mtimeNs > trustedBefore_) stamp->reset();
    }
    // Assets come in order, so the hint is mostly right.
    std::string id = Id(group, assetPath);
    // One search serves both cases: lower_bound finds either the entry to replace or the place to
    // insert.
    auto at = entries_.lower_bound(id);
    if (at != entries_.end() && at->first == id) {
        at->second = entry;
    } else {
        entries_.emplace_hint(at, std::move(id), entry);
    }
}

}  // namespace Core::FS
