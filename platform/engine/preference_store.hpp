#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine {

class PreferenceStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Typed key-value preferences kept in a SQLite file. Every value lives in memory; Save() commits the
// changes since the last save in one durable transaction, appended to a write-ahead log beside the
// file (FILE_NAME plus "-wal" and "-shm") that later opens read and closing folds in once it has grown.
// The running application's store (Current()) sits in the persistent data folder and also commits when
// the runtime shuts down.
//
// A file that cannot be read as a preference database is moved aside (kept, never overwritten), an
// error naming it is logged and the store starts empty.
class PreferenceStore {
  public:
    // Stored type codes; the numbers are also those of the local-data listing.
    enum class ValueType { Int = 1, Float = 2, String = 3 };
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        ValueType Type() const noexcept { return static_cast<ValueType>(value.index() + 1); }
    };

    static constexpr const char* FILE_NAME = "prefs.sqlite";

    explicit PreferenceStore(std::filesystem::path file);
    // Commits what is pending; a failure is logged, not thrown.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store of the running runtime, opened on first use at PersistentDataPath()/FILE_NAME and
    // committed and closed when that runtime shuts down.
    static PreferenceStore& Current();

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits every change since the last save. A key whose value cannot be saved (too big) stays
    // pending while the others are committed; then, or when nothing could be committed, throws
    // PreferenceStoreError naming the file and each failed key.
    void Save();
    // Values (and keys) longer than this many bytes cannot be saved; SQLite's limit of 1,000,000,000
    // bytes unless lowered here.
    void SetMaxValueLength(int bytes);

    // Every entry with its type, in key order.
    std::vector<Entry> Entries() const;
    bool HasUnsavedChanges() const noexcept { return cleared_ || !dirty_.empty(); }
    const std::filesystem::path& File() const noexcept { return file_; }

  private:
    void Open();
    // Reads every row into memory; SQLITE_DONE when all went well.
    int Load();
    bool MoveAside(const std::string& reason);
    void Close() noexcept;
    [[noreturn]] void Fail(const std::string& what) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
    bool cleared_ = false;                      // DeleteAll since the last save
    int maxValueLength_ = 0;                    // 0: SQLite's own limit
};

}  // namespace Engine
