#include "engine/preference_store.hpp"

#include <fmt/format.h>
#include <fmt/std.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <system_error>

#include "base/log.hpp"
#include "engine/application.hpp"
#include "engine/runtime.hpp"

namespace Engine {

namespace {

// The size of write-ahead log past which closing the store folds it into the file.
constexpr std::uintmax_t kMaxLogBytes = 64 * 1024;

// The value column has no declared type, so SQLite stores each value in the form it was bound in;
// the type column tells Load how to read it back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// One prepared statement, finalized on every path.
class Statement {
  public:
    // After a failed prepare the object tests false, and callers then read the reason from the
    // connection.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no check here.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const noexcept { return stmt_ != nullptr; }
    sqlite3_stmt* get() const noexcept { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Errors that mean the file itself is damaged or not a database, as opposed to a passing condition
// (another process holding a lock) in which the file must be left where it is.
bool IsDamage(int code) {
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

// The message is a copy, because the text from sqlite3_errmsg belongs to the connection, which is
// closed before the failure is used.
struct OpenFailure {
    int code;
    std::string message;
};

// Uses UTC, so the names do not depend on the machine's time zone. The text has 15 characters,
// well within the buffer.
std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Binds the type (?2) and the value (?3) of an entry.
int BindValue(sqlite3_stmt* stmt, const PreferenceStore::Value& value) {
    // The variant's order int, float, string gives index 0, 1, 2 and so the codes 1, 2, 3 of
    // ValueType. Reordering the alternatives would misread existing files.
    int rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.index() + 1));
    if (rc != SQLITE_OK) return rc;
    if (auto* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, 3, *i);
    // A finite float widens to double exactly, so the narrowing in Load returns the same number.
    if (auto* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, 3, *f);
    const auto& text = std::get<std::string>(value);
    // With SQLITE_STATIC SQLite keeps only the pointer: the string must stay unchanged until the
    // statement is reset, which Save does before it moves to the next key.
    return sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

struct CurrentStore {
    std::unique_ptr<PreferenceStore> store;
    Runtime* owner = nullptr;
};

CurrentStore& Slot() {
    static CurrentStore slot;
    return slot;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Open();
}

// Without a database Save could only throw, so it is skipped. Exceptions are caught because one
// leaving a destructor would end the program.
PreferenceStore::~PreferenceStore() {
    if (db_ && HasUnsavedChanges()) {
        try {
            Save();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    Close();
}

PreferenceStore& PreferenceStore::Current() {
    Runtime& runtime = Runtime::Current();
    auto& slot = Slot();
    if (!slot.store || slot.owner != &runtime) {
        // The old store goes first, so that its pending changes are committed and its file closed
        // before the new store reads what may be the same file.
        slot.store.reset();
        slot.store = std::make_unique<PreferenceStore>(Application::PersistentDataPath() / FILE_NAME);
        slot.owner = &runtime;
        runtime.AddShutdownCallback([&runtime] {
            auto& s = Slot();
            // The slot may have passed to another runtime since this callback was registered; that
            // store is not this runtime's to close.
            if (s.owner != &runtime) return;
            s.owner = nullptr;
            s.store.reset();  // commits what is pending
        });
    }
    return *slot.store;
}

void PreferenceStore::Open() {
    std::error_code ec;
    bool existed = std::filesystem::exists(file_, ec);
    auto attempt = [&]() -> std::optional<OpenFailure> {
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            OpenFailure failure{rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
            Close();
            return failure;
        }
        sqlite3_busy_timeout(db_, 2000);
        if (maxValueLength_ > 0) sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, maxValueLength_);
        sqlite3_extended_result_codes(db_, 1);
        // A write-ahead log makes a commit one append and one sync of the log (a rollback journal takes
        // four syncs and a delete), with the same durability: synchronous = FULL syncs the log before
        // the commit returns. The log is left for the next open instead of being copied back at close,
        // which would sync twice more, until it outgrows kMaxLogBytes (Close). Where the file system
        // cannot share memory for the log, the journal mode stays as it was.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", kSchema}) {
            if (int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
                OpenFailure failure{code, sqlite3_errmsg(db_)};
                Close();
                return failure;
            }
        }
        Statement check(db_, "PRAGMA quick_check");
        rc = check ? sqlite3_step(check.get()) : sqlite3_errcode(db_);
        std::optional<OpenFailure> failure;
        if (rc != SQLITE_ROW) {
            failure = OpenFailure{rc, sqlite3_errmsg(db_)};
        } else if (auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                   !result || std::string_view(result) != "ok") {
            failure = OpenFailure{SQLITE_CORRUPT,
                                  std::string("integrity check: ") + (result ? result : "no result")};
        } else if (rc = Load(); rc != SQLITE_DONE) {
            failure = OpenFailure{rc, sqlite3_errmsg(db_)};
            values_.clear();
        }
        if (failure) Close();
        return failure;
    };

    auto failure = attempt();
    if (!failure) return;
    if (existed && IsDamage(failure->code)) {
        if (!MoveAside(failure->message)) return;
        if (auto again = attempt()) {
            Log::Error(
                fmt::format("Preference store {}: cannot create a new database ({}); preferences are kept "
                            "in memory only",
                            file_, again->message));
        }
        return;
    }
    Log::Error(fmt::format("Preference store {}: cannot open ({}); preferences are kept in memory only",
                           file_, failure->message));
}

int PreferenceStore::Load() {
    Statement select(db_, "SELECT key, type, value FROM prefs");
    if (!select) return sqlite3_errcode(db_);
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The length comes from SQLite, not from a terminator, so embedded zero bytes survive. It
        // is asked for after the text, whose conversion can change it.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        switch (sqlite3_column_int(row, 1)) {
            case static_cast<int>(ValueType::Int): {
                sqlite3_int64 v = sqlite3_column_int64(row, 2);
                // A number outside int, such as 3000000000, is skipped: the key reads as absent,
                // while its row stays in the file until the key is set or everything is deleted.
                if (v >= INT_MIN && v <= INT_MAX) values_[key] = static_cast<int>(v);
                break;
            }
            case static_cast<int>(ValueType::Float):
                values_[key] = static_cast<float>(sqlite3_column_double(row, 2));
                break;
            case static_cast<int>(ValueType::String): {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                values_[key] =
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
                break;
            }
            default:
                // Rows this version does not know stay in the file untouched.
                break;
        }
    }
    return rc;
}

bool PreferenceStore::MoveAside(const std::string& reason) {
    const std::string stamp = Timestamp();
    std::filesystem::path target;
    // Tries the plain stamp, then "-1", "-2" and so on, because a rename can replace an existing
    // file and two moves can share one second.
    for (int n = 0;; ++n) {
        target = file_;
        target += ".corrupt-" + stamp + (n ? fmt::format("-{}", n) : "");
        std::error_code ec;
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        Log::Error(
            fmt::format("Preference store {} is damaged ({}) and cannot be moved aside ({}); preferences "
                        "are kept in memory only",
                        file_, reason, ec.message()));
        return false;  // leave the file alone: never overwrite it
    }
    // A journal left beside the damaged file belongs to it; applied to a new database it would damage that.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path from = file_;
        from += companion;
        if (!std::filesystem::exists(from, ec)) continue;
        // SQLite finds these files by appending the suffix to the database's name, so they still
        // pair with the moved file.
        std::filesystem::path to = target;
        to += companion;
        std::filesystem::rename(from, to, ec);
    }
    Log::Error(
        fmt::format("Preference store {} is damaged ({}); moved it to {} and started with an empty store",
                    file_, reason, target));
    return true;
}

void PreferenceStore::Close() noexcept {
    if (!db_) return;
    // An open reads the whole log, so a log grown past kMaxLogBytes is folded into the file and cut.
    std::error_code ec;
    std::filesystem::path log = file_;
    log += "-wal";
    if (auto bytes = std::filesystem::file_size(log, ec); !ec && bytes > kMaxLogBytes)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::Fail(const std::string& what) const {
    throw PreferenceStoreError(fmt::format("Preference store {}: {}", file_, what));
}

// Replaces an entry of another type too, and marks the key dirty even when the value is the same.
void PreferenceStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_.emplace(key);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_.emplace(key);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_.emplace(key);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // There is no conversion between types: a key holding 2.5f, read here with default 7, gives 7.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // A dirty key with no entry in the map is what tells Save to delete the row.
    dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // The flag covers every row in the file, so earlier dirty keys are moot; keys set later are
    // added again and written after the delete.
    dirty_.clear();
    cleared_ = true;
}

void PreferenceStore::SetMaxValueLength(int bytes) {
    maxValueLength_ = bytes;
    if (db_) sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, bytes);
}

void PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return;
    if (!db_) Fail("no database is open; the changes are kept in memory only");
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    };
    // Keys whose value could not be saved: they stay pending (in memory, the file keeps what it had),
    // and every other key is still committed.
    std::set<std::string, std::less<>> failed;
    std::string failures;
    // Takes the write lock at once, so a competing writer makes the save fail before anything
    // changes. It stands outside the try because there is no transaction to roll back yet.
    exec("BEGIN IMMEDIATE");
    try {
        // Must precede the upserts: after DeleteAll and SetInt("a", 1), the table is emptied and
        // then "a" is inserted.
        if (cleared_) exec("DELETE FROM prefs");
        Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
        Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!upsert || !remove) Fail(sqlite3_errmsg(db_));
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            sqlite3_stmt* stmt = it == values_.end() ? remove.get() : upsert.get();
            // A statement that has been stepped must be reset before it can be bound again;
            // clearing drops the previous key's value.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            // A value that cannot be bound (too big) fails its key, never stored as NULL.
            int rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (rc == SQLITE_OK && it != values_.end()) rc = BindValue(stmt, it->second);
            std::string reason;
            if (rc != SQLITE_OK) {
                reason = sqlite3_errstr(rc);
            } else if (sqlite3_step(stmt) != SQLITE_DONE) {
                reason = sqlite3_errmsg(db_);
                // Most failures undo only their own statement; one that ended the transaction fails all.
                if (sqlite3_get_autocommit(db_)) Fail(fmt::format("cannot save \"{}\": {}", key, reason));
            }
            // Comes after the message is copied, and ends the statement's use of the bound
            // strings.
            sqlite3_reset(stmt);
            if (reason.empty()) continue;
            failed.insert(key);
            if (!failures.empty()) failures += "; ";
            failures += fmt::format("cannot save \"{}\": {}", key, reason);
        }
        exec("COMMIT");
    } catch (...) {
        // The result is ignored: if SQLite has already ended the transaction, this merely reports
        // an error. The exception carries the original reason.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Reached only after the commit, so a save that was rolled back leaves its changes pending.
    // The flag is dropped even if keys failed, or the next save would wipe the rows just written.
    dirty_ = std::move(failed);
    cleared_ = false;
    if (!failures.empty()) Fail(failures + " (kept in memory; the other keys were saved)");
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_)
        entries.push_back({key, value});
    return entries;
}

}  // namespace Engine
