/*
 * Forwards every key-value call to one backend shared by the whole process. No set-up is needed:
 * Backend() creates a PreferenceStorage when a call finds none, which also happens after
 * ResetStorage(). Changing the backend redirects later calls but copies no stored values across.
 */
#include "storage/local_storage.hpp"

#include "base/exceptions.hpp"
#include "storage/preference_storage.hpp"

namespace Core {

std::shared_ptr<Storage::IStorable> LocalStorage::storage;

// The reference does not own the backend and may dangle once SetStorage or ResetStorage releases
// it, so the forwarders ask for it anew on each call and do not keep it.
Storage::IStorable& LocalStorage::Backend() {
    if (!storage) storage = std::make_shared<Storage::PreferenceStorage>();
    return *storage;
}

void LocalStorage::SetStorage(std::shared_ptr<Storage::IStorable> backend) {
    // Tested before the assignment, so a refused null leaves the current backend in use.
    if (!backend) throw Engine::ArgumentNullException("storage", "The storage backend must not be null.");
    storage = std::move(backend);
}

void LocalStorage::DeleteAll() {
    Backend().DeleteAll();
}
void LocalStorage::DeleteKey(std::string_view key) {
    Backend().DeleteKey(key);
}
bool LocalStorage::HasKey(std::string_view key) {
    return Backend().HasKey(key);
}
bool LocalStorage::GetBool(std::string_view key, bool defaultValue) {
    return Backend().GetBool(key, defaultValue);
}
float LocalStorage::GetFloat(std::string_view key, float defaultValue) {
    return Backend().GetFloat(key, defaultValue);
}
int LocalStorage::GetInt(std::string_view key, int defaultValue) {
    return Backend().GetInt(key, defaultValue);
}
std::string LocalStorage::GetString(std::string_view key, std::string_view defaultValue) {
    return Backend().GetString(key, defaultValue);
}
void LocalStorage::SetBool(std::string_view key, bool value) {
    Backend().SetBool(key, value);
}
void LocalStorage::SetFloat(std::string_view key, float value) {
    Backend().SetFloat(key, value);
}
void LocalStorage::SetInt(std::string_view key, int value) {
    Backend().SetInt(key, value);
}
void LocalStorage::SetString(std::string_view key, std::string_view value) {
    Backend().SetString(key, value);
}

}  // namespace Core
