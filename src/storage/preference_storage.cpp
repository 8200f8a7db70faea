/*
 * Passes each call on to the application's current preference store, which holds all the state;
 * this class adds no cache. The three typed setters pair the write with a save, and SetBool gets
 * its save by going through SetInt.
 */
#include "storage/preference_storage.hpp"

#include "engine/preference_store.hpp"

namespace Core::Storage {

namespace {
// Looked up on each call instead of being kept, so a call works on whichever store is current at
// that moment.
Engine::PreferenceStore& Store() {
    return Engine::PreferenceStore::Current();
}
}  // namespace

void PreferenceStorage::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
    Store().Save();
}

void PreferenceStorage::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
    Store().Save();
}

void PreferenceStorage::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
    Store().Save();
}

void PreferenceStorage::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

int PreferenceStorage::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float PreferenceStorage::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string PreferenceStorage::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

// The default travels as 1 or 0 too. A stored 2 reads as false, even when the default is true.
bool PreferenceStorage::GetBool(std::string_view key, bool defaultValue) {
    return Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool PreferenceStorage::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void PreferenceStorage::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void PreferenceStorage::DeleteAll() {
    Store().DeleteAll();
}

}  // namespace Core::Storage
