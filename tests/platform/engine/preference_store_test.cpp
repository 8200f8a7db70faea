/*
 * Exercises a typed key-value store that keeps its changes in memory until a save commits them to
 * an SQLite file. Many tests write through one store and check through a second one opened on the
 * same file, which sees only what reached the disk. The others put the file in trouble: cut short,
 * overwritten, locked, in a folder that does not exist, or in use by a process that gets killed.
 * They then check what is kept, what is logged and what the error text names.
 */
#include "engine/preference_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

using Engine::PreferenceStore;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return dir.Path() / "prefs.sqlite"; }
    // Makes a new store on each call. Opened beside a live one, it shows the saved state without
    // that store's pending changes.
    std::unique_ptr<PreferenceStore> Open() const { return std::make_unique<PreferenceStore>(File()); }
    void Write(const std::filesystem::path& path, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::filesystem::path> MovedAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            // The damaged files themselves, not the logs moved aside with them.
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(e.path());
        }
        // Directory iteration has no defined order; sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }
    TestSupport::TempDir dir;
};

TEST_F(PreferenceStoreTest, TypedValuesWithDefaults) {
    auto store = Open();
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    // A key read as another type gives the default; HasKey does not care about the type.
    EXPECT_EQ(store->GetInt("i", -1), 7);
    EXPECT_EQ(store->GetFloat("i", -1), -1);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetFloat("f", 0), 2.5f);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("s", ""), "text");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_TRUE(store->HasKey("f"));
    EXPECT_FALSE(store->HasKey("absent"));
    store->SetString("i", "now a string");  // a set replaces the type too
    EXPECT_EQ(store->GetInt("i", -1), -1);
    store->DeleteKey("f");
    EXPECT_FALSE(store->HasKey("f"));
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(PreferenceStoreTest, SaveCommitsAndUnsavedChangesStayInMemory) {
    // The quote would end an SQL string literal early if the key were pasted into a statement, so
    // the key must come back as plain data.
    const std::string awkwardKey = "'); DROP TABLE prefs; --";
    // The s suffix makes a std::string of all four bytes; as a plain literal the value would stop
    // at the zero byte after "a". The last byte is not valid UTF-8.
    const std::string binary = "a\0b\xff"s;
    auto store = Open();
    store->SetInt("kept", 1);
    store->SetFloat("pi", 3.14159f);
    store->SetString(awkwardKey, binary);
    store->SetInt("gone", 2);
    EXPECT_TRUE(Open()->Entries().empty());  // nothing is on disk before the save
    store->Save();
    // These two changes come after the save, so the disk must still have "gone" and must not yet
    // have "late".
    store->DeleteKey("gone");
    store->SetInt("late", 3);
    {
        auto disk = Open();
        EXPECT_EQ(disk->GetInt("kept", 0), 1);
        EXPECT_EQ(disk->GetFloat("pi", 0), 3.14159f);
        EXPECT_EQ(disk->GetString(awkwardKey, ""), binary);
        EXPECT_TRUE(disk->HasKey("gone"));
        EXPECT_FALSE(disk->HasKey("late"));
    }
    store->Save();
    auto disk = Open();
    EXPECT_FALSE(disk->HasKey("gone"));
    EXPECT_EQ(disk->GetInt("late", 0), 3);

    // DeleteAll followed by a set commits as exactly the new key.
    store->DeleteAll();
    store->SetString("only", "x");
    store->Save();
    std::vector<std::string> keys;
    for (const auto& e : Open()->Entries())
        keys.push_back(e.key);
    EXPECT_EQ(keys, std::vector<std::string>{"only"});
}

// One value that cannot be saved fails only its own key: the error names it, the other keys are
// committed, the file keeps the key's earlier value, and later saves of other keys still work.
TEST_F(PreferenceStoreTest, AValueThatCannotBeSavedFailsOnlyItsKey) {
    {
        auto store = Open();
        store->SetString("big", "small before");
        store->Save();
    }
    auto store = Open();
    store->SetMaxValueLength(1000);
    store->SetInt("a", 1);
    // 5000 characters against a limit of 1000. The failing key is set between "a" and "z", so
    // there is a good key on either side of it.
    store->SetString("big", std::string(5000, 'b'));
    store->SetString("z", "last");
    try {
        store->Save();
        ADD_FAILURE() << "the save of \"big\" did not fail";
    } catch (const Engine::PreferenceStoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot save \"big\""));
        EXPECT_THAT(e.what(), HasSubstr(File().string()));
        EXPECT_THAT(e.what(), Not(HasSubstr("\"a\"")));
    }
    EXPECT_TRUE(store->HasUnsavedChanges()) << "the failed key stays pending";
    EXPECT_EQ(store->GetString("big"), std::string(5000, 'b')) << "and in memory";
    store->SetInt("later", 2);
    // The long value is still pending, so this save throws again, although the key just set is
    // fine. Only a value that fits ends the failures.
    EXPECT_THROW(store->Save(), Engine::PreferenceStoreError);
    store->SetString("big", "fits");
    store->Save();
    EXPECT_FALSE(store->HasUnsavedChanges());

    auto disk = Open();
    EXPECT_EQ(disk->GetInt("a"), 1);
    EXPECT_EQ(disk->GetString("z"), "last");
    EXPECT_EQ(disk->GetInt("later"), 2);
    EXPECT_EQ(disk->GetString("big"), "fits");
}

TEST_F(PreferenceStoreTest, TheRunningStoreCommitsAtQuit) {
    auto options = TestSupport::TestRuntimeOptions(dir);
    std::filesystem::path file;
    {
        // Nothing in this scope calls Save; the value can reach the disk only through the
        // runtime's end at the closing brace.
        Engine::Runtime runtime(options);
        auto& store = PreferenceStore::Current();
        file = store.File();
        EXPECT_EQ(file, options.persistentDataDir / PreferenceStore::FILE_NAME);
        store.SetInt("unsaved", 9);
        EXPECT_EQ(&PreferenceStore::Current(), &store);
    }
    EXPECT_EQ(PreferenceStore(file).GetInt("unsaved", 0), 9);
    // A later runtime opens its own folder's store.
    TestSupport::TempDir other;
    Engine::Runtime runtime(TestSupport::TestRuntimeOptions(other));
    EXPECT_FALSE(PreferenceStore::Current().HasKey("unsaved"));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // A valid store cut in half, and a file that is no database at all.
    {
        auto store = Open();
        // At least 2000 times 100 bytes, some 200 kB, so that a cut in the middle loses a large
        // part of the data.
        for (int i = 0; i < 2000; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        store->Save();
    }
    // The store leaves its write-ahead log beside the file; fold it in, so that the file holds it all.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // SQLite deletes the log when the last connection closes cleanly, so its absence shows that
    // the main file is complete by itself.
    ASSERT_FALSE(std::filesystem::exists(File().string() + "-wal"));
    std::string full = Read(File());
    const std::string damaged[] = {full.substr(0, full.size() / 2),
                                   "this is not a database, but notes" + full};
    for (const std::string& bytes : damaged) {
        // Removes what the round before set aside, since the check below expects exactly one such
        // file.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                std::filesystem::remove(e);
        // A log left by the previous round's store belongs to another database and must not be
        // paired with the bytes written next.
        for (const char* companion : {"-wal", "-shm"})
            std::filesystem::remove(File().string() + companion);
        Write(File(), bytes);
        // The capture must exist before the store opens, because the damage is reported while
        // opening.
        TestSupport::LogCapture log;
        auto store = Open();
        EXPECT_TRUE(store->Entries().empty());
        auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        // The damaged file is kept byte for byte, so its content is not lost to whoever wants to
        // look into it.
        EXPECT_EQ(Read(aside[0]), bytes);
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, Engine::LogType::Error);
        EXPECT_THAT(lines[0].message, HasSubstr(File().string()));
        EXPECT_THAT(lines[0].message, HasSubstr(aside[0].string()));
        // The new store works.
        store->SetInt("fresh", 1);
        store->Save();
        EXPECT_EQ(Open()->GetInt("fresh", 0), 1);
    }
}

// Commits go to a write-ahead log that outlives the store and that every open reads whole: run after
// run, it stays small, and what each run saved is there.
TEST_F(PreferenceStoreTest, TheLogStaysSmallAcrossManyRuns) {
    const std::filesystem::path log = File().string() + "-wal";
    std::uintmax_t largest = 0;
    // Each run adds one to the stored counter, so a lost save would show up at the next open.
    for (int run = 1; run <= 40; ++run) {
        auto store = Open();
        EXPECT_EQ(store->GetInt("runs", 0), run - 1);
        store->SetInt("runs", run);
        // Four keys take turns, which holds the live notes to 4 times 3000 = 12,000 characters.
        // The letter differs between two writes of one key: run 1 fills "notes1" with b, run 5
        // with f.
        store->SetString("notes" + std::to_string(run % 4), std::string(3000, 'a' + run % 26));
        store->Save();
        store.reset();
        std::error_code ec;
        // For a missing file this overload returns the largest uintmax_t instead of throwing, so a
        // log that vanished would break the upper bound below.
        largest = std::max(largest, std::filesystem::file_size(log, ec));
    }
    EXPECT_GT(largest, 0u);
    // The limit is 98,304 bytes, while the notes of all 40 runs add up to 120,000. A log that only
    // ever grew would go past it.
    EXPECT_LE(largest, 96u * 1024);
}

TEST_F(PreferenceStoreTest, ADatabaseLockedByAnotherProcessIsLeftInPlace) {
    {
        auto store = Open();
        store->SetInt("kept", 1);
        store->Save();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // Under a write-ahead log readers pass a writer; a connection that keeps its locks stops them.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        TestSupport::LogCapture log;
        auto store = Open();  // waits out its busy time-out, then gives up
        EXPECT_EQ(log.CountContaining("cannot open"), 1u);
        // A lock is not damage: the file is sound and must stay where its other user expects it.
        EXPECT_TRUE(MovedAside().empty());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // In exclusive locking mode the rollback ends the transaction but keeps the file lock; closing
    // the connection gives it up.
    sqlite3_close(other);
    EXPECT_EQ(Open()->GetInt("kept", 0), 1);
}

TEST_F(PreferenceStoreTest, AnUnwritableFolderKeepsValuesInMemoryAndSaveFails) {
    TestSupport::LogCapture log;
    // Neither folder exists. The constructor must log this and carry on, leaving the failure to be
    // thrown by Save.
    PreferenceStore store(dir.Path() / "missing" / "folder" / "prefs.sqlite");
    EXPECT_EQ(log.CountContaining("cannot open"), 1u);
    store.SetInt("x", 1);
    EXPECT_EQ(store.GetInt("x", 0), 1);
    try {
        store.Save();
        FAIL();
    } catch (const Engine::PreferenceStoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("prefs.sqlite"));
    }
    EXPECT_TRUE(store.HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, AKilledProcessLosesNothingItSaved) {
    // The child sends each number through this pipe after the save of that number has returned, so
    // a number read here is one the store had committed.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        PreferenceStore store(File());
        for (int i = 1;; ++i) {
            store.SetInt("counter", i);
            store.SetString("mirror", std::to_string(i));
            store.Save();
            // _exit skips destructors and the test framework's own shutdown, which belong to the
            // parent.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // While the parent held a write end open, read could not report the end of the pipe, and a
    // child that died early would leave the loop below waiting for ever.
    close(pipeFds[1]);
    int lastSaved = 0, n = 0;
    // Ends once 25 or more saves are reported, or when read returns 0 or an error; the assertion
    // below tells the two apart.
    while (lastSaved < 25 && (n = static_cast<int>(read(pipeFds[0], &lastSaved, sizeof lastSaved))) > 0) {
    }
    // Sent while the child is still looping, so it can land in the middle of a save.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(lastSaved, 25);

    TestSupport::LogCapture log;
    auto store = Open();
    EXPECT_TRUE(log.Lines().empty());  // not damaged
    int counter = store->GetInt("counter", 0);
    // The child may have saved further before the signal took effect: with 25 read here, the file
    // may well hold 31.
    EXPECT_GE(counter, lastSaved);
    EXPECT_EQ(store->GetString("mirror", ""), std::to_string(counter));  // one whole transaction
}

}  // namespace
