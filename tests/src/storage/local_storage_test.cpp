#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/exceptions.hpp"
#include "engine/preference_store.hpp"
#include "storage/local_storage.hpp"
#include "storage/preference_keys_util.hpp"
#include "storage/preference_storage.hpp"
#include "storage/user_local_storage.hpp"
#include "storage_fixture.hpp"

using namespace Core;
using ::testing::HasSubstr;
using ItemInfo = PreferenceKeysUtil::ItemInfo;
using ValueType = PreferenceKeysUtil::ValueType;

namespace {

class LocalStorageTest : public StorageTest {
  protected:
    void SetUp() override {
        // Must come first: it builds the runtime over the temp folder, which the store used below
        // belongs to.
        StorageTest::SetUp();
        LocalStorage::SetStorage(std::make_shared<Storage::PreferenceStorage>());
        // The user id is static, so one set by an earlier test would otherwise still apply.
        UserLocalStorage::SetUserId("");
    }
    // What a fresh process would read from the file.
    std::unique_ptr<Engine::PreferenceStore> Reopen() {
        // A second store on the same file sees only what was saved, not the current store's
        // pending changes.
        return std::make_unique<Engine::PreferenceStore>(Engine::PreferenceStore::Current().File());
    }
};

TEST_F(LocalStorageTest, BoolsAreIntsAndSettersSaveAtOnce) {
    LocalStorage::SetBool("b", true);
    EXPECT_EQ(LocalStorage::GetInt("b", 0), 1);
    // Only a stored 1 reads as true: 2 gives false even though the default passed is true.
    LocalStorage::SetInt("b", 2);
    EXPECT_FALSE(LocalStorage::GetBool("b", true));
    LocalStorage::SetInt("b", 1);
    EXPECT_TRUE(LocalStorage::GetBool("b", false));
    EXPECT_TRUE(LocalStorage::GetBool("absent", true));
    EXPECT_FALSE(LocalStorage::GetBool("absent", false));
    LocalStorage::SetString("s", "v");
    LocalStorage::SetFloat("f", 1.5f);
    EXPECT_FALSE(Engine::PreferenceStore::Current().HasUnsavedChanges());
    auto disk = Reopen();
    EXPECT_EQ(disk->GetInt("b", 0), 1);
    EXPECT_EQ(disk->GetString("s", ""), "v");
    EXPECT_EQ(disk->GetFloat("f", 0), 1.5f);
    // Deleting does not save by itself.
    LocalStorage::DeleteKey("s");
    // The key is gone from memory while the file still has it, until something saves.
    EXPECT_FALSE(LocalStorage::HasKey("s"));
    EXPECT_TRUE(Reopen()->HasKey("s"));
    LocalStorage::DeleteAll();
    EXPECT_FALSE(LocalStorage::HasKey("b"));
    EXPECT_THROW(LocalStorage::SetStorage(nullptr), Engine::ArgumentNullException);
}

TEST_F(LocalStorageTest, UserKeysJoinTheUserId) {
    // With an empty user id writes are dropped, reads return the default and no entry is created.
    UserLocalStorage::SetInt("a", 5);
    EXPECT_EQ(UserLocalStorage::GetInt("a", 7), 7);
    EXPECT_FALSE(UserLocalStorage::HasKey("a"));
    EXPECT_TRUE(Engine::PreferenceStore::Current().Entries().empty());

    UserLocalStorage::SetUserId("u1");
    UserLocalStorage::SetInt("a", 1);
    // The stored key is the name, an underscore and the id, so the value is also reachable through
    // LocalStorage.
    EXPECT_EQ(LocalStorage::GetInt("a_u1", 0), 1);
    UserLocalStorage::SetString("name", "bob");
    UserLocalStorage::SetBool("flag", true);
    UserLocalStorage::SetFloat("f", 0.5f);
    EXPECT_EQ(UserLocalStorage::GetString("name", ""), "bob");
    EXPECT_TRUE(UserLocalStorage::GetBool("flag", false));
    EXPECT_EQ(UserLocalStorage::GetFloat("f", 0), 0.5f);
    EXPECT_TRUE(UserLocalStorage::HasKey("a"));

    UserLocalStorage::SetUserId("u2");
    // The value saved for u1 is invisible to u2, which gets the default.
    EXPECT_EQ(UserLocalStorage::GetInt("a", 9), 9);
    UserLocalStorage::SetUserId("u1");
    UserLocalStorage::DeleteKey("a");
    EXPECT_FALSE(LocalStorage::HasKey("a_u1"));
    UserLocalStorage::SetUserId("");
    // Clearing the id hides the value but does not delete it: only "a" was removed for u1.
    EXPECT_EQ(UserLocalStorage::GetString("name", "dflt"), "dflt");
}

TEST_F(LocalStorageTest, LocalDataTextListsEveryEntryWithItsType) {
    LocalStorage::SetInt("i", -4);
    LocalStorage::SetFloat("f", 0.1f);
    LocalStorage::SetString("s", "x\"y");
    // Entries come out in key order (f, i, s), not in the order they were set, and each value is
    // written as a string whatever its type.
    EXPECT_EQ(PreferenceKeysUtil::GetLocalDataText(),
              R"([{"type":2,"key":"f","value":"0.1"},{"type":1,"key":"i","value":"-4"},)"
              R"({"type":3,"key":"s","value":"x\"y"}])");
    auto items = PreferenceKeysUtil::GetLocalData();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[1], (ItemInfo{ValueType::Int, "i", "-4"}));

    // The listing restores into an empty store exactly, float included.
    std::string text = PreferenceKeysUtil::GetLocalDataText();
    LocalStorage::DeleteAll();
    PreferenceKeysUtil::SetLocalDataText(text);
    // Compared exactly: the text "0.1" has to parse back to the same float.
    EXPECT_EQ(LocalStorage::GetFloat("f", 0), 0.1f);
    EXPECT_EQ(LocalStorage::GetInt("i", 0), -4);
    EXPECT_EQ(LocalStorage::GetString("s", ""), "x\"y");
}

TEST_F(LocalStorageTest, RestoreSkipsValuesThatDoNotParse) {
    // Each bad entry is dropped on its own while the others are still stored. "12x" has trailing
    // characters and 2147483648 is one above the largest int, whereas " +42 " shows that a sign
    // and surrounding spaces are accepted. Types 0 and 9 store nothing.
    PreferenceKeysUtil::SetLocalDataText(R"([
        {"type": 1, "key": "bad", "value": "12x"},
        {"type": 1, "key": "big", "value": "2147483648"},
        {"type": 1, "key": "int", "value": " +42 ", "comment": "skipped member"},
        {"type": 2, "key": "float", "value": "-2.5e1"},
        {"type": 2, "key": "nofloat", "value": "abc"},
        {"type": 3, "key": "str", "value": ""},
        {"type": 0, "key": "unknown", "value": "1"},
        {"type": 9, "key": "other", "value": "1"}
    ])");
    auto& store = Engine::PreferenceStore::Current();
    std::vector<std::string> keys;
    for (const auto& e : store.Entries())
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"float", "int", "str"}));
    EXPECT_EQ(store.GetInt("int", 0), 42);
    EXPECT_EQ(store.GetFloat("float", 0), -25.0f);
    EXPECT_TRUE(store.HasUnsavedChanges());  // restored entries wait for the next save
    // Empty text and a JSON null are both accepted as nothing to restore, and neither clears the
    // existing entries.
    PreferenceKeysUtil::SetLocalDataText("");
    PreferenceKeysUtil::SetLocalDataText("null");
    EXPECT_EQ(store.Entries().size(), 3u);
}

TEST_F(LocalStorageTest, MalformedLocalDataTextWritesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Several cases start with a valid entry "a", so a restore that wrote entries while still
    // checking later ones would leave it behind. Positions in the messages count from zero: "entry
    // 1" is the second one.
    const Case cases[] = {
        {R"([{"type": 3, "key": "a", "value": "1"}, {"type": 3, "key": "b", "value": )",
         "not valid JSON: parse error at line 1, column 74"},
        {R"([{"type": 3, "key": "a", "value": "1", "n": 1e999}])",
         "not valid JSON: number overflow parsing '1e999'"},
        {R"({"type": 3})", "must be a JSON array of entries, but is object"},
        {R"([{"type": 3, "key": "a", "value": "1"}, 5])",
         "entry 1: an entry must be an object, but is number"},
        {R"([{"type": 3, "key": "a", "value": "1"}, {"key": "b", "value": "2"}])",
         "entry 1: member \"type\" is missing"},
        {R"([{"type": "3", "key": "b", "value": "2"}])", "entry 0: member \"type\" must be an integer"},
        {R"([{"type": 3, "key": 1, "value": "2"}])",
         "entry 0: member \"key\" must be a string, but is number"},
        {R"([{"type": 1, "key": "k", "value": 2}])", "entry 0: member \"value\" must be a string"},
    };
    for (const auto& c : cases) {
        try {
            PreferenceKeysUtil::SetLocalDataText(c.text);
            // Reached only when no exception was thrown; without it a silently accepted text would
            // pass.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Engine::ArgumentException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
            EXPECT_THAT(e.what(), HasSubstr("Local data text: "));
        }
        EXPECT_TRUE(Engine::PreferenceStore::Current().Entries().empty()) << c.text;
    }
}

TEST(ItemInfoTest, TextForm) {
    EXPECT_EQ((ItemInfo{ValueType::String, "name", "bob"}).ToString(), "type:String,key:name,value:bob");
    // A type value without a name is printed as its number.
    EXPECT_EQ((ItemInfo{static_cast<ValueType>(7), "k", "v"}).ToString(), "type:7,key:k,value:v");
}

}  // namespace
